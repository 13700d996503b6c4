#pragma once
// Small registers that several tests set up the same way (SQL run as the server's root).

namespace farms {

// Four owners owed rent (contracts under branch 1 at 1000 Ft/AK); the third paid a 500 Ft advance
// this year. A farm that withholds no tax (the rent's tax is tested on its own).
inline constexpr char kOwed[] = R"(
INSERT INTO szjaev (sEv, sKulcs) SELECT seq, 0 FROM seq_1990_to_2100;
UPDATE muvag SET mDij = 1000 WHERE mKod = '1';
INSERT INTO tulaj (nKod, nNev, nSzido, nIrszam, nHely, nUtca) VALUES
  ('1', 'Antal József', '1948-03-12', '6100', 'Kiskunfélegyháza', 'Petőfi u. 12.'),
  ('2', 'Bakos Ferenc', '1961-11-23', '6114', 'Bugac', 'Fő u. 66.'),
  ('3', 'Csonka Irén', '1950-01-01', '6131', 'Szank', 'Béke u. 1.'),
  ('4', 'Dénes Dávid', '1960-06-06', '6120', 'Kiskunmajsa', 'Ady u. 2.');
INSERT INTO haszn (hKod, hSzam, hNkod) VALUES ('1', 'A', '1'), ('2', 'B', '2'), ('3', 'C', '3'), ('4', 'D', '4');
INSERT INTO alresz (aKod, aHkod, aTkod, aMkod, aAK, aHA) VALUES
  ('1', '1', '1', '1', 12.345, 1), ('2', '2', '1', '1', 7, 1), ('3', '3', '1', '1', 1, 1), ('4', '4', '1', '1', 2, 1);
INSERT INTO kifiz (kKod, kDatum, kMegnev, kNkod, kFt, kFeladas) VALUES ('1039', '2025-01-10', 'előleg', '3', 500, '');
INSERT INTO berlo (BNeve) VALUES ('Homokhát Kft.');
-- A register of this year: its payments count for it, whatever their dates.
UPDATE kifiz SET kEv = YEAR(CURDATE());
)";
;

} // namespace farms
