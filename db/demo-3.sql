-- The demo farm's data of schema version 3: the wheat and maize prices of the last two years, one
-- contract whose rent is 40 kg wheat per gold crown, one whose is 35 kg maize, one with a fee of its
-- own; and the leases whose rent is taxed (shorter than five years, or without an end), one
-- exempt by the clerk. Loaded by `zelvana-db create --demo` after the register is at version 3.

INSERT INTO termar (cKod, cPkod, cEv, cAr, cForras) VALUES
    ('1', '1', YEAR(CURDATE()) - 1, 78.00, CONCAT('AKI PÁIR, étkezési búza, ', YEAR(CURDATE()) - 1, '. 41. hét')),
    ('2', '1', YEAR(CURDATE()), 86.50, CONCAT('AKI PÁIR, étkezési búza, ', YEAR(CURDATE()), '. 41. hét')),
    ('3', '2', YEAR(CURDATE()) - 1, 70.00, CONCAT('AKI PÁIR, takarmánykukorica, ', YEAR(CURDATE()) - 1, '. 41. hét')),
    ('4', '2', YEAR(CURDATE()), 72.40, CONCAT('AKI PÁIR, takarmánykukorica, ', YEAR(CURDATE()), '. 41. hét'));

-- "Termény is adható": the lease of owner 17 states 40 kg of wheat per AK.
UPDATE haszn SET hAlap = 'T', hPkod = '1', hMenny = 40, hMegj = 'Bérleti díj: 40 kg búza/AK.' WHERE hKod = '21';
-- Owner 2's second lease: 35 kg of maize per AK.
UPDATE haszn SET hAlap = 'T', hPkod = '2', hMenny = 35 WHERE hKod = '3';
-- A lease at a fee of its own, whatever the branch's fee of the year.
UPDATE haszn SET hAlap = 'D', hDij = 2400 WHERE hKod = '26';

-- Taxed rents: a lease of four years, one without an end; and an open-ended one exempt by hand.
UPDATE haszn SET hIg = '2027-09-30', hMegj = 'Négy évre kötve.' WHERE hKod = '16';
UPDATE haszn SET hIg = NULL, hMegj = 'Határozatlan időre.' WHERE hKod = '23';
UPDATE haszn SET hIg = NULL, hSzja = 'M', hSzjaOk = 'Osztatlan közös tulajdon, a tulajdonostársak megállapodása szerint.'
    WHERE hKod = '33';
