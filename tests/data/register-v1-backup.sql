-- A one-year register (schema version 1) as `zelvana-db backup` saved it before lease years,
-- uncompressed: two owners with a contract each, payments of 2024 and 2025 (none of the years
-- since, so this year's fees come from the migration alone), a payout batch booked in 2025, and a
-- branch without a fee (legelő). The migration test restores it into a register of the lease years.
/*M!999999\- enable the sandbox mode */ 
-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB, for debian-linux-gnu (x86_64)
--
-- Host: localhost    Database: zelv2010
-- ------------------------------------------------------
-- Server version	10.11.19-MariaDB-0+deb12u1

/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;
/*!40101 SET @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS */;
/*!40101 SET @OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION */;
/*!40101 SET NAMES utf8mb4 */;
/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;
/*!40103 SET TIME_ZONE='+00:00' */;
/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;
/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;
/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;
/*!40111 SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0 */;

--
-- Table structure for table `alresz`
--

DROP TABLE IF EXISTS `alresz`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `alresz` (
  `IDa` int(11) NOT NULL AUTO_INCREMENT,
  `aKod` varchar(8) NOT NULL DEFAULT '',
  `aHkod` varchar(5) DEFAULT NULL,
  `aTkod` varchar(8) DEFAULT NULL,
  `aMkod` varchar(5) DEFAULT NULL,
  `aAK` double DEFAULT NULL,
  `aHA` double DEFAULT NULL,
  `aDatum` date DEFAULT NULL,
  `aJog` varchar(45) DEFAULT NULL,
  `aTeljes` varchar(5) DEFAULT NULL,
  `aVazlat` varchar(5) DEFAULT NULL,
  `aSzoveg` varchar(200) DEFAULT NULL,
  `aKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`aKod`) regexp '^[0-9]{1,18}$',cast(trim(`aKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDa`),
  UNIQUE KEY `ux_aKod` (`aKod`),
  KEY `ix_aHkod` (`aHkod`),
  KEY `ix_aTkod` (`aTkod`),
  KEY `ix_aMkod` (`aMkod`),
  KEY `ix_aKodNum` (`aKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `alresz`
--

LOCK TABLES `alresz` WRITE;
/*!40000 ALTER TABLE `alresz` DISABLE KEYS */;
INSERT INTO `alresz` (`IDa`, `aKod`, `aHkod`, `aTkod`, `aMkod`, `aAK`, `aHA`, `aDatum`, `aJog`, `aTeljes`, `aVazlat`, `aSzoveg`, `aKodNum`) VALUES (1,'1','1','1','1',21.45,2.103,'2021-09-10','Bérlet','Igen','Nem','',1),
(2,'2','2','2','2',8.3,1.4122,'2022-09-12','Részarány','Nem','Nem','',2);
/*!40000 ALTER TABLE `alresz` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `berlo`
--

DROP TABLE IF EXISTS `berlo`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `berlo` (
  `IDb` int(11) NOT NULL AUTO_INCREMENT,
  `BNeve` varchar(80) DEFAULT NULL,
  `BIrszam` varchar(5) DEFAULT NULL,
  `BHelyseg` varchar(45) DEFAULT NULL,
  `BUtca` varchar(80) DEFAULT NULL,
  `BAdoszam` varchar(20) DEFAULT NULL,
  `BSzla` varchar(45) DEFAULT NULL,
  PRIMARY KEY (`IDb`)
) ENGINE=InnoDB AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `berlo`
--

LOCK TABLES `berlo` WRITE;
/*!40000 ALTER TABLE `berlo` DISABLE KEYS */;
INSERT INTO `berlo` VALUES
(1,'Homokhát Agrár Bt.','6131','Szank','Béke u. 3.','23456789-1-03','11732002-20345678');
/*!40000 ALTER TABLE `berlo` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `fekves`
--

DROP TABLE IF EXISTS `fekves`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `fekves` (
  `IDf` int(11) NOT NULL AUTO_INCREMENT,
  `fKod` varchar(5) NOT NULL DEFAULT '',
  `fFekves` varchar(45) DEFAULT NULL,
  `fKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`fKod`) regexp '^[0-9]{1,18}$',cast(trim(`fKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDf`),
  UNIQUE KEY `ux_fKod` (`fKod`),
  KEY `ix_fKodNum` (`fKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `fekves`
--

LOCK TABLES `fekves` WRITE;
/*!40000 ALTER TABLE `fekves` DISABLE KEYS */;
INSERT INTO `fekves` (`IDf`, `fKod`, `fFekves`, `fKodNum`) VALUES (1,'1','belterület',1),
(2,'2','külterület',2);
/*!40000 ALTER TABLE `fekves` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `haszn`
--

DROP TABLE IF EXISTS `haszn`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `haszn` (
  `IDh` bigint(20) NOT NULL AUTO_INCREMENT,
  `hKod` varchar(5) NOT NULL DEFAULT '',
  `hSzam` varchar(45) DEFAULT NULL,
  `hNkod` varchar(5) DEFAULT NULL,
  `hTol` date DEFAULT NULL,
  `hIg` date DEFAULT NULL,
  `hKelt` date DEFAULT NULL,
  `hMegj` varchar(200) DEFAULT NULL,
  `hKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`hKod`) regexp '^[0-9]{1,18}$',cast(trim(`hKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDh`),
  UNIQUE KEY `ux_hKod` (`hKod`),
  KEY `ix_hNkod` (`hNkod`),
  KEY `ix_hKodNum` (`hKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `haszn`
--

LOCK TABLES `haszn` WRITE;
/*!40000 ALTER TABLE `haszn` DISABLE KEYS */;
INSERT INTO `haszn` (`IDh`, `hKod`, `hSzam`, `hNkod`, `hTol`, `hIg`, `hKelt`, `hMegj`, `hKodNum`) VALUES (1,'1','HB-2021/001','1','2021-10-01','2031-09-30','2021-09-10','',1),
(2,'2','HB-2022/002','2','2022-10-01','2032-09-30','2022-09-12','',2);
/*!40000 ALTER TABLE `haszn` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `kifiz`
--

DROP TABLE IF EXISTS `kifiz`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `kifiz` (
  `IDk` bigint(20) NOT NULL AUTO_INCREMENT,
  `kKod` varchar(8) NOT NULL DEFAULT '',
  `kDatum` date DEFAULT NULL,
  `kMegnev` varchar(45) DEFAULT NULL,
  `kMenny` double DEFAULT NULL,
  `kMe` varchar(5) DEFAULT NULL,
  `kEar` double DEFAULT NULL,
  `kFt` double DEFAULT NULL,
  `kNkod` varchar(5) DEFAULT NULL,
  `kFeladas` varchar(45) NOT NULL DEFAULT '',
  `kKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`kKod`) regexp '^[0-9]{1,18}$',cast(trim(`kKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDk`),
  UNIQUE KEY `ux_kKod` (`kKod`),
  KEY `ix_kNkod` (`kNkod`),
  KEY `ix_kFeladas` (`kFeladas`),
  KEY `ix_kKodNum` (`kKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=6 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `kifiz`
--

LOCK TABLES `kifiz` WRITE;
/*!40000 ALTER TABLE `kifiz` DISABLE KEYS */;
INSERT INTO `kifiz` (`IDk`, `kKod`, `kDatum`, `kMegnev`, `kMenny`, `kMe`, `kEar`, `kFt`, `kNkod`, `kFeladas`, `kKodNum`) VALUES (1,'1','2024-11-20','Bérleti díj 2024',0,'',0,34320,'1','',1),
(2,'2','2024-12-02','Búza',1.2,'q',7600,9120,'2','',2),
(3,'3','2025-03-10','Előleg',0,'',0,10000,'1','',3),
(4,'4','2025-11-15','Bérleti díj 2025',0,'',0,24320,'1','x',4),
(5,'5','2025-12-20','Bérleti díj 2025',0,'',0,9130,'2','',5);
/*!40000 ALTER TABLE `kifiz` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `koteg`
--

DROP TABLE IF EXISTS `koteg`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `koteg` (
  `IDq` int(11) NOT NULL AUTO_INCREMENT,
  `qAzon` varchar(35) NOT NULL,
  `qFajta` varchar(10) NOT NULL,
  `qKeszult` datetime NOT NULL,
  `qNap` date DEFAULT NULL,
  `qFajl` varchar(255) DEFAULT NULL,
  `qDb` int(11) NOT NULL DEFAULT 0,
  `qFt` double NOT NULL DEFAULT 0,
  `qAllapot` varchar(10) NOT NULL DEFAULT 'keszult',
  `qRogzitve` datetime DEFAULT NULL,
  PRIMARY KEY (`IDq`),
  UNIQUE KEY `ux_qAzon` (`qAzon`),
  KEY `ix_qAllapot` (`qAllapot`)
) ENGINE=InnoDB AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `koteg`
--

LOCK TABLES `koteg` WRITE;
/*!40000 ALTER TABLE `koteg` DISABLE KEYS */;
INSERT INTO `koteg` VALUES
(1,'ZELV-20251114-090000','atutalas','2025-11-14 09:00:00','2025-11-15','kifizetes-2025-11-14.xml',1,24320,'rogzitve','2025-11-15 10:12:00');
/*!40000 ALTER TABLE `koteg` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `kotegsor`
--

DROP TABLE IF EXISTS `kotegsor`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `kotegsor` (
  `IDr` bigint(20) NOT NULL AUTO_INCREMENT,
  `rAzon` varchar(35) NOT NULL,
  `rNkod` varchar(5) NOT NULL,
  `rNev` varchar(45) DEFAULT NULL,
  `rSzla` varchar(45) DEFAULT NULL,
  `rFt` double NOT NULL,
  `rKkod` varchar(8) DEFAULT NULL,
  PRIMARY KEY (`IDr`),
  KEY `ix_rAzon` (`rAzon`),
  KEY `ix_rNkod` (`rNkod`)
) ENGINE=InnoDB AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `kotegsor`
--

LOCK TABLES `kotegsor` WRITE;
/*!40000 ALTER TABLE `kotegsor` DISABLE KEYS */;
INSERT INTO `kotegsor` VALUES
(1,'ZELV-20251114-090000','1','Kovács Pál','11732002-20111111',24320,'4');
/*!40000 ALTER TABLE `kotegsor` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `munk`
--

DROP TABLE IF EXISTS `munk`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `munk` (
  `xaKod` varchar(8) DEFAULT NULL,
  `xaHkod` varchar(5) DEFAULT NULL,
  `xaTkod` varchar(8) DEFAULT NULL,
  `xaMkod` varchar(5) DEFAULT NULL,
  `xaAK` double DEFAULT NULL,
  `xaHA` double DEFAULT NULL,
  `xhKod` varchar(5) DEFAULT NULL,
  `xhSzam` varchar(45) DEFAULT NULL,
  `xhNkod` varchar(5) DEFAULT NULL,
  `xhTol` date DEFAULT NULL,
  `xhIg` date DEFAULT NULL,
  `xmKod` varchar(5) DEFAULT NULL,
  `xmMuvag` varchar(45) DEFAULT NULL,
  `xmMino` varchar(45) DEFAULT NULL,
  `xmDij` double DEFAULT NULL,
  `xkKod` varchar(8) DEFAULT NULL,
  `xkNkod` varchar(5) DEFAULT NULL,
  `xkMegnev` varchar(45) DEFAULT NULL,
  `xkMenny` double DEFAULT NULL,
  `xkMe` varchar(5) DEFAULT NULL,
  `xkEar` double DEFAULT NULL,
  `xkFt` double DEFAULT NULL,
  `xkDatum` date DEFAULT NULL,
  `xnKod` varchar(5) DEFAULT NULL,
  `xnNev` varchar(45) DEFAULT NULL,
  `xnSzido` date DEFAULT NULL,
  `xnAnyja` varchar(45) DEFAULT NULL,
  `xnIrszam` varchar(5) DEFAULT NULL,
  `xnHely` varchar(45) DEFAULT NULL,
  `xnUtca` varchar(45) DEFAULT NULL,
  `xnAdoazon` varchar(10) DEFAULT NULL,
  `xjel` varchar(1) NOT NULL DEFAULT '',
  KEY `ix_xaKod` (`xaKod`),
  KEY `ix_xaHkod` (`xaHkod`),
  KEY `ix_xaTkod` (`xaTkod`),
  KEY `ix_xaMkod` (`xaMkod`),
  KEY `ix_xhKod` (`xhKod`),
  KEY `ix_xhNkod` (`xhNkod`),
  KEY `ix_xkNkod` (`xkNkod`),
  KEY `ix_xnKod` (`xnKod`),
  KEY `ix_xjel` (`xjel`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `munk`
--

LOCK TABLES `munk` WRITE;
/*!40000 ALTER TABLE `munk` DISABLE KEYS */;
/*!40000 ALTER TABLE `munk` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `muvag`
--

DROP TABLE IF EXISTS `muvag`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `muvag` (
  `IDm` int(11) NOT NULL AUTO_INCREMENT,
  `mKod` varchar(5) NOT NULL DEFAULT '',
  `mMuvag` varchar(45) DEFAULT NULL,
  `mMino` varchar(45) DEFAULT NULL,
  `mDij` double DEFAULT NULL,
  `mKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`mKod`) regexp '^[0-9]{1,18}$',cast(trim(`mKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDm`),
  UNIQUE KEY `ux_mKod` (`mKod`),
  KEY `ix_mKodNum` (`mKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=4 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `muvag`
--

LOCK TABLES `muvag` WRITE;
/*!40000 ALTER TABLE `muvag` DISABLE KEYS */;
INSERT INTO `muvag` (`IDm`, `mKod`, `mMuvag`, `mMino`, `mDij`, `mKodNum`) VALUES (1,'1','szántó','',1600,1),
(2,'2','rét','',1100,2),
(3,'3','legelő','',NULL,3);
/*!40000 ALTER TABLE `muvag` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `tabla`
--

DROP TABLE IF EXISTS `tabla`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `tabla` (
  `IDt` bigint(20) NOT NULL AUTO_INCREMENT,
  `tKod` varchar(8) NOT NULL DEFAULT '',
  `tTabla` varchar(25) DEFAULT NULL,
  `tHrsz` varchar(25) DEFAULT NULL,
  `tMegnev` varchar(25) DEFAULT NULL,
  `tMkod` varchar(5) DEFAULT NULL,
  `tAK` double DEFAULT NULL,
  `tHA` double DEFAULT NULL,
  `tMuvAK` double DEFAULT NULL,
  `tMuvHA` double DEFAULT NULL,
  `tUkod` varchar(5) DEFAULT NULL,
  `tVkod` varchar(5) DEFAULT NULL,
  `tFkod` varchar(5) DEFAULT NULL,
  `tKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`tKod`) regexp '^[0-9]{1,18}$',cast(trim(`tKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDt`),
  UNIQUE KEY `ux_tKod` (`tKod`),
  KEY `ix_tMkod` (`tMkod`),
  KEY `ix_tUkod` (`tUkod`),
  KEY `ix_tVkod` (`tVkod`),
  KEY `ix_tFkod` (`tFkod`),
  KEY `ix_tHrsz` (`tHrsz`),
  KEY `ix_tKodNum` (`tKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `tabla`
--

LOCK TABLES `tabla` WRITE;
/*!40000 ALTER TABLE `tabla` DISABLE KEYS */;
INSERT INTO `tabla` (`IDt`, `tKod`, `tTabla`, `tHrsz`, `tMegnev`, `tMkod`, `tAK`, `tHA`, `tMuvAK`, `tMuvHA`, `tUkod`, `tVkod`, `tFkod`, `tKodNum`) VALUES (1,'1','Homokhát','0412/7','szántó','1',21.45,2.103,NULL,NULL,'1','1','2',1),
(2,'2','Kis-rét','0419/2','rét','2',8.3,1.4122,NULL,NULL,'1','1','2',2);
/*!40000 ALTER TABLE `tabla` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `tforma`
--

DROP TABLE IF EXISTS `tforma`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `tforma` (
  `IDu` bigint(20) NOT NULL AUTO_INCREMENT,
  `uKod` varchar(5) NOT NULL DEFAULT '',
  `uTulforma` varchar(45) DEFAULT NULL,
  `uKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`uKod`) regexp '^[0-9]{1,18}$',cast(trim(`uKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDu`),
  UNIQUE KEY `ux_uKod` (`uKod`),
  KEY `ix_uKodNum` (`uKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `tforma`
--

LOCK TABLES `tforma` WRITE;
/*!40000 ALTER TABLE `tforma` DISABLE KEYS */;
INSERT INTO `tforma` (`IDu`, `uKod`, `uTulforma`, `uKodNum`) VALUES (1,'1','magántulajdon',1);
/*!40000 ALTER TABLE `tforma` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `tulaj`
--

DROP TABLE IF EXISTS `tulaj`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `tulaj` (
  `IDn` bigint(20) NOT NULL AUTO_INCREMENT,
  `nKod` varchar(5) NOT NULL DEFAULT '',
  `nNev` varchar(45) DEFAULT NULL,
  `nSzido` date DEFAULT NULL,
  `nAnyja` varchar(45) DEFAULT NULL,
  `nIrszam` varchar(5) DEFAULT NULL,
  `nHely` varchar(45) DEFAULT NULL,
  `nUtca` varchar(45) DEFAULT NULL,
  `nLnev` varchar(45) DEFAULT NULL,
  `nAdoazon` varchar(10) DEFAULT NULL,
  `nSzla` varchar(45) DEFAULT NULL,
  `nSzja` double DEFAULT NULL,
  `nMin` varchar(45) DEFAULT NULL,
  `nSzemszam` varchar(13) DEFAULT NULL,
  `nKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`nKod`) regexp '^[0-9]{1,18}$',cast(trim(`nKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDn`),
  UNIQUE KEY `ux_nKod` (`nKod`),
  KEY `ix_nNev` (`nNev`),
  KEY `ix_nKodNum` (`nKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=3 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `tulaj`
--

LOCK TABLES `tulaj` WRITE;
/*!40000 ALTER TABLE `tulaj` DISABLE KEYS */;
INSERT INTO `tulaj` (`IDn`, `nKod`, `nNev`, `nSzido`, `nAnyja`, `nIrszam`, `nHely`, `nUtca`, `nLnev`, `nAdoazon`, `nSzla`, `nSzja`, `nMin`, `nSzemszam`, `nKodNum`) VALUES (1,'1','Kovács Pál','1951-04-02','Nagy Ilona','6131','Szank','Fő u. 9.','','8324510011','11732002-20111111',NULL,'','1-510402-1234',1),
(2,'2','Szűcs Jánosné','1946-10-30','Tóth Mária','6131','Szank','Rákóczi u. 2.','Pap Erzsébet','8293310022','',NULL,'','2-461030-4321',2);
/*!40000 ALTER TABLE `tulaj` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Table structure for table `varos`
--

DROP TABLE IF EXISTS `varos`;
/*!40101 SET @saved_cs_client     = @@character_set_client */;
/*!40101 SET character_set_client = utf8mb4 */;
CREATE TABLE `varos` (
  `IDv` int(11) NOT NULL AUTO_INCREMENT,
  `vKod` varchar(5) NOT NULL DEFAULT '',
  `vHelyseg` varchar(45) DEFAULT NULL,
  `vKodNum` bigint(20) unsigned GENERATED ALWAYS AS (if(trim(`vKod`) regexp '^[0-9]{1,18}$',cast(trim(`vKod`) as unsigned),NULL)) VIRTUAL INVISIBLE,
  PRIMARY KEY (`IDv`),
  UNIQUE KEY `ux_vKod` (`vKod`),
  KEY `ix_vKodNum` (`vKodNum`)
) ENGINE=InnoDB AUTO_INCREMENT=2 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_hungarian_ci;
/*!40101 SET character_set_client = @saved_cs_client */;

--
-- Dumping data for table `varos`
--

LOCK TABLES `varos` WRITE;
/*!40000 ALTER TABLE `varos` DISABLE KEYS */;
INSERT INTO `varos` (`IDv`, `vKod`, `vHelyseg`, `vKodNum`) VALUES (1,'1','Szank',1);
/*!40000 ALTER TABLE `varos` ENABLE KEYS */;
UNLOCK TABLES;

--
-- Dumping routines for database 'zelv2010'
--
/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;

/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;
/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;
/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;
/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;
/*!40101 SET CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS */;
/*!40101 SET COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION */;
/*!40111 SET SQL_NOTES=@OLD_SQL_NOTES */;

-- Dump completed on 2026-12-11 19:18:19
