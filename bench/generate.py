#!/usr/bin/env python3
"""A deterministic register of a farm that leases land from many private owners, for benchmarks.

    bench/generate.py --size farm|large|N --socket SOCKET [--user root] [--database NAME]
                      [--first-year 2019] [--year YEAR]

Creates the database NAME (default zelvana_bench) from db/create.sql at schema version 2 and fills
it with the register of many years: the code tables with every branch's fee of every year from the
first settled year (--first-year) to the current one (--year, default this calendar year), the
tenant, owners, parcels, each owner's chain of contracts with their items, and the payments of
every year, each for its year. Loaded with LOAD DATA LOCAL INFILE through the mariadb client (a
few seconds for the farm, under a minute for the large register).

Sizes (owners / contracts / items / parcels / payments), about:
    farm      5 000 /  6 000 /  15 000 /  8 000 /  40 000
    large    50 000 / 60 000 / 150 000 / 80 000 / 400 000
    N        the farm times N (a fraction is allowed: 0.1 gives a tenth)
Contracts and payments follow from the owners' chains of contracts and the years: these are of the
years 2019 to 2026.

The same size and years give the same rows, byte for byte, on every run and machine (one seeded
generator, no clock but the default year, no hash order).
"""

import argparse
import datetime
import decimal
import operator
import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)

FARM = dict(owners=5000, items=15000, parcels=8000)

SURNAMES = [
    "Nagy", "Kovács", "Tóth", "Szabó", "Horváth", "Varga", "Kiss", "Molnár", "Németh", "Farkas",
    "Balogh", "Papp", "Takács", "Juhász", "Lakatos", "Mészáros", "Oláh", "Simon", "Rácz", "Fekete",
    "Szilágyi", "Török", "Fehér", "Balázs", "Gál", "Kis", "Szűcs", "Kocsis", "Pintér", "Fodor",
    "Szalai", "Sipos", "Magyar", "Lukács", "Gulyás", "Bíró", "Király", "Katona", "László", "Jakab",
    "Bogdán", "Sándor", "Boros", "Fazekas", "Kelemen", "Antal", "Orbán", "Somogyi", "Vörös", "Fülöp",
    "Veres", "Budai", "Vincze", "Hegedűs", "Deák", "Bálint", "Illés", "Pál", "Vass", "Szőke",
    "Fábián", "Vida", "Borbély", "Csonka", "Ördög", "Ürögdi", "Őry", "Győri", "Kőszegi", "Ács",
    "Érsek", "Úri", "Czakó", "Dudás", "Csizmadia", "Bakos", "Gyurkó", "Kun", "Tar", "Szekeres",
]
MALE = [
    "László", "István", "József", "János", "Zoltán", "Sándor", "Gábor", "Ferenc", "Attila", "Péter",
    "Tamás", "Zsolt", "Tibor", "András", "Csaba", "Imre", "Lajos", "György", "Balázs", "Gyula",
    "Mihály", "Károly", "Róbert", "Béla", "Dávid", "Dániel", "Ödön", "Lőrinc", "Győző", "Ernő",
]
FEMALE = [
    "Mária", "Erzsébet", "Katalin", "Ilona", "Éva", "Anna", "Zsuzsanna", "Margit", "Judit", "Ágnes",
    "Andrea", "Erika", "Krisztina", "Irén", "Eszter", "Julianna", "Piroska", "Rozália", "Terézia",
    "Gizella", "Ibolya", "Enikő", "Tünde", "Szilvia", "Edit", "Etelka", "Őrsike", "Ünige",
]
# Towns of the region with their postcodes.
TOWNS = [
    ("6100", "Kiskunfélegyháza"), ("6114", "Bugac"), ("6120", "Kiskunmajsa"), ("6131", "Szank"),
    ("6000", "Kecskemét"), ("6133", "Jászszentlászló"), ("6111", "Gátér"), ("6113", "Petőfiszállás"),
    ("6112", "Pálmonostora"), ("6066", "Tiszaalpár"), ("6765", "Csengele"), ("6134", "Kömpöc"),
    ("6132", "Móricgát"), ("6116", "Fülöpjakab"), ("6236", "Tázlár"), ("6230", "Soltvadkert"),
    ("6200", "Kiskőrös"), ("6400", "Kiskunhalas"), ("6070", "Izsák"), ("6065", "Lakitelek"),
    ("6032", "Nyárlőrinc"), ("6033", "Városföld"), ("6034", "Helvécia"), ("6035", "Ballószög"),
    ("6060", "Tiszakécske"), ("6115", "Kunszállás"), ("6235", "Bócsa"), ("6077", "Orgovány"),
    ("6078", "Jakabszállás"), ("6031", "Szentkirály"), ("6042", "Fülöpháza"), ("6041", "Kerekegyháza"),
    ("6076", "Ágasegyháza"), ("6085", "Fülöpszállás"), ("6080", "Szabadszállás"),
    ("6090", "Kunszentmiklós"), ("6087", "Dunavecse"), ("6320", "Solt"), ("6300", "Kalocsa"),
    ("6237", "Kecel"),
]
STREETS = [
    "Petőfi Sándor u.", "Kossuth Lajos u.", "Dózsa György út", "Béke u.", "Ady Endre u.",
    "Rákóczi u.", "Széchenyi tér", "Arany János u.", "Jókai Mór u.", "Táncsics u.", "Bem József u.",
    "Szegedi út", "Fő u.", "Hunyadi u.", "Szőlő u.", "Öreg u.", "Tanya", "Ősz u.", "Újszász u.",
]
FIELDS = [
    "Feketeszél", "Rétföld", "Homokos", "Faluvég", "Vízállás", "Nagyrét", "Kisrét", "Öregszőlő",
    "Pusztaszél", "Tanyaföld", "Ürgehát", "Őrhegy", "Csárdadűlő", "Halesz", "Szárazér", "Kőrösér",
]
# Cultivation branches: code, name, fee per AK (Ft) in the first settled year, share of the parcels,
# AK per hectare.
BRANCHES = [
    ("1", "szántó", 1600, 60, (14, 34)),
    ("2", "rét", 900, 10, (5, 15)),
    ("3", "legelő", 700, 10, (3, 10)),
    ("4", "szőlő", 2000, 5, (15, 30)),
    ("5", "gyümölcsös", 1800, 4, (12, 28)),
    ("6", "kert", 1500, 2, (15, 30)),
    ("7", "nádas", 300, 2, (2, 6)),
    ("8", "erdő", 200, 5, (2, 8)),
    ("9", "fásított terület", 200, 1, (2, 6)),
    ("10", "halastó", 500, 1, (3, 8)),
]
LOCATIONS = [("1", "belterület"), ("2", "külterület"), ("3", "zártkert")]
FORMS = [
    ("1", "magántulajdon"), ("2", "osztatlan közös tulajdon"), ("3", "állami tulajdon"),
    ("4", "önkormányzati tulajdon"), ("5", "egyházi tulajdon"), ("6", "társasági tulajdon"),
]
RIGHTS = ["Bérlet"] * 12 + ["Részarány", "Kárpótlási terület", "Külterület", "Egyéb"]
# Rent paid in produce: name, unit, unit price (Ft) in the first settled year.
PRODUCE = [("búza", "q", 6500), ("kukorica", "q", 5800), ("napraforgó", "q", 13500), ("árpa", "q", 5200),
           ("zab", "q", 4800), ("tűzifa", "m3", 28000)]
# The first seven digits of account numbers of Hungarian banks' branches.
BANKS = ["1177301", "1177300", "1040200", "1201000", "1160000", "1091800", "1070000", "1030000",
         "5040001", "1173200", "1200102"]
WEIGHTS = [9, 7, 3, 1]


def check_digit(digits):
    s = sum(int(d) * WEIGHTS[i % 4] for i, d in enumerate(digits))
    return str((10 - s % 10) % 10)


def account(rng):
    """A Hungarian account number with valid check digits, in the forms clerks type."""
    first = rng.choice(BANKS)
    first += check_digit(first)
    long = rng.random() < 0.35
    body = "".join(str(rng.randrange(10)) for _ in range(15 if long else 7))
    rest = body + check_digit(body)
    blocks = [first, rest[:8]] + ([rest[8:]] if long else [])
    style = rng.random()
    if style < 0.8:
        text = "-".join(blocks)
    elif style < 0.9:
        text = "".join(blocks)
    else:
        text = " ".join(blocks)
    if rng.random() < 0.01:  # a clerk's typo: two digits swapped
        i = rng.randrange(len(text) - 1)
        if text[i].isdigit() and text[i + 1].isdigit() and text[i] != text[i + 1]:
            text = text[:i] + text[i + 1] + text[i] + text[i + 2:]
    return text


def tax_id(rng, birth):
    """A Hungarian tax identifier: 8, the days since 1867-01-01, three digits, a check digit."""
    days = (birth - datetime.date(1867, 1, 1)).days
    while True:
        digits = "8" + "%05d" % days + "%03d" % rng.randrange(1000)
        check = sum(int(d) * (i + 1) for i, d in enumerate(digits)) % 11
        if check < 10:
            return digits + str(check)


def day(rng, start_year, end_year):
    return day_between(rng, datetime.date(start_year, 1, 1), datetime.date(end_year, 12, 31))


def day_between(rng, first, last):
    return first + datetime.timedelta(days=rng.randrange((last - first).days + 1))


def esc(value):
    """One field of a LOAD DATA line: \\N for NULL, tabs, newlines and backslashes escaped."""
    if value is None:
        return "\\N"
    kind = type(value)
    if kind is float:
        return repr(round(value, 6))
    if kind is not str:
        return str(value)
    if "\\" in value or "\t" in value or "\n" in value:  # rare: the plain text is the common case
        return value.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
    return value


TERMS = (5, 10, 15, 20)  # the usual lengths of a lease, in years
GROUP_TEXT = "Bérleti dij (csoportos feladás)"  # what group posting books (its spelling)


def lease(start, years):
    """A contract from `start` (16 October or 1 January) for `years` lease years: its last day and
    its first and last lease year (whose reference day, 15 October, it covers)."""
    if start.month == 10:
        return datetime.date(start.year + years, 10, 15), start.year + 1, start.year + years
    return datetime.date(start.year + years - 1, 12, 31), start.year, start.year + years - 1


def chain(rng, first_year, year):
    """An owner's contracts one after the other: the start of the first, the lengths, whether the
    last is open-ended. Most owners signed once for a term that reaches into this year; some
    renewed after a shorter first term, a few signed for longer, a few left some years ago, and
    some whose contract ends this year have signed the renewal already."""
    start = datetime.date(rng.randrange(first_year - 11, first_year), *rng.choice([(10, 16), (1, 1)]))
    first = lease(start, 1)[1]
    kind = rng.random()
    if kind < 0.05 and first + 4 <= year - 2:  # left: the last lease year is some years ago
        span = rng.randrange(max(first_year, first + 4), year - 1) - first + 1
        terms = []
        while span > 20:
            terms.append(rng.choice((10, 15)))
            span -= terms[-1]
        if span >= 10 and rng.random() < 0.4:
            cut = rng.randrange(5, span - 4)
            terms += [cut, span - cut]
        else:
            terms.append(span)
        return start, terms, False
    terms = []
    at = first  # the first lease year not yet covered
    if kind < 0.17:  # a first term that ended before this year, then renewed
        shorter = [t for t in TERMS if at + t - 1 < year]
        if shorter:
            terms.append(rng.choice(shorter))
            at += terms[-1]
    longer = kind > 0.92
    while at <= year:
        t = next((t for t in TERMS if at + t - 1 >= year), 20)
        if longer and at + t - 1 >= year:
            t = min(20, t + 5)
        terms.append(t)
        at += t
    open_end = rng.random() < 0.03
    if not open_end and at - 1 == year and rng.random() < 0.5:  # ends this year: renewed already
        terms.append(rng.choice((5, 10)))
    return start, terms, open_end


def half_up(value, places):
    """A decimal rounded as MariaDB rounds DECIMAL: half away from zero."""
    return value.quantize(decimal.Decimal(1).scaleb(-places), rounding=decimal.ROUND_HALF_UP)


def filler_of(text):
    """The fillér a stored amount counts for (CAST(kFt AS DECIMAL(20,2)) of its text)."""
    return int(half_up(decimal.Decimal(text), 2).scaleb(2))


def generate(scale, out, first_year, year):
    """Writes one tab-separated file per table into the folder `out`; returns the files, the row
    counts and the register's balance of this year and of last year as generated."""
    rng = random.Random(20101)
    n = {k: max(1, int(round(v * scale))) for k, v in FARM.items()}
    years = range(first_year, year + 1)
    files = {}

    def write(table, columns, rows):
        path = os.path.join(out, table + ".tsv")
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.writelines("\t".join(map(esc, r)) + "\n" for r in rows)
        files[table] = (path, columns)

    # Fees by year in fillér, rising a few percent a year (a common rise and the branch's own),
    # rounded to half a forint as the farm announces them.
    fees = []
    for b in BRANCHES:
        fees.append({first_year: b[2] * 100})
    running = [float(b[2]) for b in BRANCHES]
    for y in years[1:]:
        rise = rng.uniform(0.02, 0.06)
        for i in range(len(BRANCHES)):
            running[i] *= 1 + rise + rng.uniform(-0.01, 0.01)
            fees[i][y] = int(round(running[i] * 2)) * 50
    write("muvag", "mKod, mMuvag, mMino, mDij",
          [(b[0], b[1], "", fees[i][year] / 100) for i, b in enumerate(BRANCHES)])
    write("dij", "dMkod, dEv, dDij",
          [(b[0], y, fees[i][y] / 100) for i, b in enumerate(BRANCHES) for y in years])
    write("fekves", "fKod, fFekves", LOCATIONS)
    write("tforma", "uKod, uTulforma", FORMS)
    write("varos", "vKod, vHelyseg", [(str(i + 1), t[1]) for i, t in enumerate(TOWNS)])

    owners = []
    for i in range(n["owners"]):
        female = rng.random() < 0.45
        surname = rng.choice(SURNAMES)
        married = female and rng.random() < 0.3
        if married:
            name = "%s %sné" % (surname, rng.choice(MALE))
            maiden = "%s %s" % (rng.choice(SURNAMES), rng.choice(FEMALE))
        else:
            name = "%s %s" % (surname, rng.choice(FEMALE if female else MALE))
            maiden = ""
        birth = day(rng, 1932, 1985)
        mother = "%s %s" % (rng.choice(SURNAMES), rng.choice(FEMALE))
        postcode, town = rng.choice(TOWNS)
        street = "%s %d." % (rng.choice(STREETS), rng.randrange(1, 140))
        sex = "2" if female else "1"
        personal = "%s-%s-%04d" % (sex, birth.strftime("%y%m%d"), rng.randrange(10000))
        acct = account(rng) if rng.random() < 0.85 else ""
        owners.append((str(i + 1), name[:45], birth.isoformat(), mother[:45], postcode, town, street[:45],
                       maiden[:45], tax_id(rng, birth), acct, None, "", personal))
    write("tulaj", "nKod, nNev, nSzido, nAnyja, nIrszam, nHely, nUtca, nLnev, nAdoazon, nSzla, nSzja, nMin, "
          "nSzemszam", owners)

    branch_weights = [b[3] for b in BRANCHES]
    branch_index = {b[0]: i for i, b in enumerate(BRANCHES)}
    parcels = []
    for i in range(n["parcels"]):
        b = rng.choices(BRANCHES, weights=branch_weights)[0]
        ha = round(min(40.0, rng.lognormvariate(0.3, 0.9)), 4)
        ak = round(ha * rng.uniform(*b[4]), 2)
        town = rng.randrange(len(TOWNS)) + 1
        loc = rng.choices(LOCATIONS, weights=[5, 85, 10])[0][0]
        if loc == "1":
            hrsz = str(rng.randrange(1, 3000))
        else:
            hrsz = "0%d/%d" % (rng.randrange(10, 999), rng.randrange(1, 60))
        form = rng.choices(FORMS, weights=[70, 25, 1, 2, 1, 1])[0][0]
        parcels.append((str(i + 1), rng.choice(FIELDS), hrsz, b[1], b[0], ak, ha, None, None, form, str(town),
                        loc))
    write("tabla", "tKod, tTabla, tHrsz, tMegnev, tMkod, tAK, tHA, tMuvAK, tMuvHA, tUkod, tVkod, tFkod", parcels)

    # Contracts: the first of every owner has the owner's number, the renewals follow. Each lease
    # year of an owner is covered by at most one contract, so its rent is that contract's.
    contracts = []
    spans = [[] for _ in range(n["owners"])]  # per owner: (first lease year, last or None, contract)
    renewals = []
    for o in range(n["owners"]):
        start, terms, open_end = chain(rng, first_year, year)
        for k, t in enumerate(terms):
            end, fl, ll = lease(start, t)
            last = open_end and k == len(terms) - 1
            signed = start - datetime.timedelta(days=rng.randrange(3, 60))
            if k == 0:
                remark = rng.choice(["", "", "", "elővásárlási jog", "örökös lépett be"])
            else:
                remark = rng.choice(["hosszabbítva", "hosszabbítva", "hosszabbítva, változatlan feltételekkel"])
            row = ["%d/%d" % (rng.randrange(1, 500), signed.year), str(o + 1), start.isoformat(),
                   None if last else end.isoformat(), signed.isoformat(), remark]
            if k == 0:
                contracts.append(row)
                spans[o].append((fl, None if last else ll, o))
            else:
                renewals.append((o, row, fl, None if last else ll))
            start = end + datetime.timedelta(days=1)
    for o, row, fl, ll in renewals:
        spans[o].append((fl, ll, len(contracts)))
        contracts.append(row)
    write("haszn", "hKod, hSzam, hNkod, hTol, hIg, hKelt, hMegj",
          [(str(i + 1),) + tuple(r) for i, r in enumerate(contracts)])

    # Items: an owner's land is one or more parcels (a parcel may be leased in parts by several
    # owners: undivided common ownership), and every contract of the owner leases the same land,
    # so a renewal repeats its items. Land is added to random owners until the items are there.
    land = [1] * n["owners"]
    total = sum(len(s) for s in spans)
    while total < n["items"]:
        o = rng.randrange(n["owners"])
        land[o] += 1
        total += len(spans[o])
    pieces = []
    for o in range(n["owners"]):
        mine = []
        for _ in range(land[o]):
            p = parcels[rng.randrange(len(parcels))]
            share = 1.0 if rng.random() < 0.6 else rng.choice([0.5, 0.25, 1 / 3, 0.125, 0.2])
            branch = p[4] if rng.random() < 0.92 else rng.choices(BRANCHES, weights=branch_weights)[0][0]
            mine.append((p[0], branch, round(p[5] * share, 2), round(p[6] * share, 4),
                         "Igen" if share == 1.0 else "Nem", rng.choice(RIGHTS), rng.choice(["Igen", "Nem"])))
        pieces.append(mine)
    contract_owner = [0] * len(contracts)
    for o in range(n["owners"]):
        for _, _, c in spans[o]:
            contract_owner[c] = o
    items = []
    # The AK of each branch leased by a contract, in hundredths (AK are stored to two places).
    ak_by_branch = []
    for c, owner in enumerate(contract_owner):
        sums = {}
        for tkod, branch, ak, ha, whole, right, sketch in pieces[owner]:
            items.append((str(len(items) + 1), str(c + 1), tkod, branch, ak, ha, contracts[c][4], right, whole,
                          sketch, ""))
            bi = branch_index[branch]
            sums[bi] = sums.get(bi, 0) + int(round(ak * 100))
        ak_by_branch.append(sorted(sums.items()))
    write("alresz", "aKod, aHkod, aTkod, aMkod, aAK, aHA, aDatum, aJog, aTeljes, aVazlat, aSzoveg", items)

    # Payments, each for its year. An owner's rent of a year is that of the contract in force on
    # the reference day: AK × the branch's fee, to four places exactly (AK and fee have two each),
    # the owner's sum rounded half up to the fillér; what is due in a year is the rent and the
    # balance of the years before. Most are paid that in full once a year (group posting, money or
    # produce with the difference in money), some in part, some not at all and caught up the next
    # year, a few overpaid; this year only a minority is paid yet.
    def rent(o, y):
        for fl, ll, c in spans[o]:
            if fl <= y and (ll is None or y <= ll):
                s = sum(ak * fees[bi][y] for bi, ak in ak_by_branch[c])
                return (s + 50) // 100  # 1/10 000 Ft to fillér, half up (never below zero)
        return 0

    posting_days = {y: [datetime.date(y, 11, rng.randrange(20, 31)), datetime.date(y, 12, rng.randrange(1, 13))]
                    for y in years}
    price_rise = {y: 1 + 0.04 * (y - first_year) + rng.uniform(-0.1, 0.2) for y in years}
    payments = []  # (date, owner, kEv, text, quantity, unit, price, fillér or the value of produce)
    balance_of = {y: [0, 0, 0, 0] for y in (year - 1, year)}  # owners: owing, settled, overpaid, in register
    for owner in range(1, n["owners"] + 1):
        o = owner - 1
        balance = 0  # fillér: the rent less the payments of the years before
        catch_up = False
        ever = False
        rents = [rent(o, y) for y in years]
        last_rent = max((y for y, r in zip(years, rents) if r > 0), default=None)
        for y, r in zip(years, rents):
            due = r + balance
            paid = 0
            if due <= 0:
                catch_up = False  # what was overpaid covers the year
            else:
                late = y < year and rng.random() < 0.12
                when = (datetime.date(y + 1, 1, rng.randrange(5, 32)) if late
                        else day_between(rng, datetime.date(y, 11, 2),
                                         datetime.date(y, 12, 10 if y == year else 22)))
                if y == year:
                    act = rng.random()
                    how = "none" if act >= 0.17 else "full" if act < 0.13 else "part" if act < 0.14 else "over"
                elif catch_up or (y == last_rent and y < year - 1):
                    how = "full"  # caught up; one who leaves is settled to the fillér
                else:
                    act = rng.random()
                    how = "none" if act < 0.04 else "part" if act < 0.09 else "over" if act < 0.115 else "full"
                catch_up = how == "none" or (how == "part" and rng.random() < 0.7)
                if how == "part":
                    amount = int(due * rng.uniform(0.3, 0.85)) // 100000 * 100000  # whole thousands of Ft
                    if amount > 0:
                        payments.append((when, owner, y, "Bérleti díj %d, részlet" % y, 0.0, "", 0.0, amount))
                        paid = amount
                elif how == "over":
                    if y == year or rng.random() < 0.5:  # rounded up to five thousand forints
                        amount = (due // 500000 + 1) * 500000
                        payments.append((when, owner, y, "Bérleti díj %d" % y, 0.0, "", 0.0, amount))
                        paid = amount
                    else:  # posted twice (this year's group posting is still to come)
                        posted = rng.choice(posting_days[y])
                        payments.append((posted, owner, y, GROUP_TEXT, 0.0, "", 0.0, due))
                        payments.append((posted, owner, y, GROUP_TEXT, 0.0, "", 0.0, due))
                        paid = 2 * due
                elif how == "full":
                    way = rng.random()
                    if y < year and way < 0.45:  # group posting: one day or two of the year
                        payments.append((rng.choice(posting_days[y]), owner, y, GROUP_TEXT, 0.0, "", 0.0, due))
                        paid = due
                    elif way < 0.75 or due < 1000000:
                        payments.append((when, owner, y, "Bérleti díj %d" % y, 0.0, "", 0.0, due))
                        paid = due
                    else:  # in produce (quantity × unit price, to the fillér and beyond), the rest in money
                        name, unit, base = rng.choice(PRODUCE)
                        price = round(base * price_rise[y] * rng.uniform(0.9, 1.1), rng.choice([0, 0, 2]))
                        places = rng.choice([0, 1, 2])
                        # As much as the rent buys, never more: the clerk pays the difference.
                        qty = due * 10 ** places // int(round(price * 100)) / 10 ** places
                        rest = due
                        if qty > 0:
                            value = qty * price
                            rest -= filler_of(esc(value))
                            payments.append((when, owner, y, name, qty, unit, price, value))
                        if rest >= 50000 or (rest > 0 and rng.random() < 0.75):
                            payments.append((when, owner, y, "Bérleti díj %d, különbözet" % y, 0.0, "", 0.0, rest))
                            rest = 0
                        paid = due - rest
            ever = ever or r > 0 or paid != 0
            balance = due - paid
            if y in balance_of and ever:
                tally = balance_of[y]
                tally[0 if balance > 0 else 1 if balance == 0 else 2] += 1
                tally[3] += 1

    # Vouchers are numbered in the order of the days they were paid; an older tool stored a few
    # without the year (they count for the year of their date, which is theirs).
    payments.sort(key=operator.itemgetter(0, 1))
    rows = []
    for i, (when, owner, y, text, qty, unit, price, amount) in enumerate(payments):
        ev = y
        if when.year == y and text.startswith("Bérleti díj %d" % y) and rng.random() < 0.004:
            ev = None
        if type(amount) is int:  # fillér, written as they are (the value of produce is a product)
            rows.append((str(i + 1), when.isoformat(), ev, text, "0", "", "0", "%d.%02d" % divmod(amount, 100),
                         str(owner), "x" if text == GROUP_TEXT else ""))
        else:
            rows.append((str(i + 1), when.isoformat(), ev, text, qty, unit, price, amount, str(owner), ""))
    write("kifiz", "kKod, kDatum, kEv, kMegnev, kMenny, kMe, kEar, kFt, kNkod, kFeladas", rows)
    n.update(contracts=len(contracts), items=len(items), payments=len(rows))
    return files, n, balance_of


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--size", default="farm")
    ap.add_argument("--socket", required=True)
    ap.add_argument("--user", default="root")
    ap.add_argument("--database", default="zelvana_bench")
    ap.add_argument("--first-year", type=int, default=2019, help="the register's first settled year")
    ap.add_argument("--year", type=int, default=datetime.date.today().year,
                    help="the current year: its rent is due, a minority is paid yet")
    args = ap.parse_args()
    if not 1990 < args.first_year <= args.year:
        ap.error("the first settled year must come before the current one")
    scale = {"farm": 1.0, "large": 10.0}.get(args.size)
    if scale is None:
        scale = float(args.size)

    client = ["mariadb", "--no-defaults", "--socket=" + args.socket, "-u" + args.user,
              "--default-character-set=utf8mb4", "--local-infile=1"]
    started = time.time()
    with open(os.path.join(TOP, "db", "create.sql"), encoding="utf-8") as f:
        create = f.read().replace("`zelv2010`", "`%s`" % args.database)
    subprocess.run(client, input=("DROP DATABASE IF EXISTS `%s`;\n" % args.database) + create,
                   text=True, check=True)
    with tempfile.TemporaryDirectory() as out:
        files, n, balance = generate(scale, out, args.first_year, args.year)
        generated = time.time()
        sql = ["SET unique_checks = 0;", "SET foreign_key_checks = 0;", "SET autocommit = 0;",
               "INSERT INTO berlo (BNeve, BIrszam, BHelyseg, BUtca, BAdoszam, BSzla, bElsoEv, bFordulo) VALUES "
               "('Zöldmező Mezőgazdasági Zrt.', '6100', 'Kiskunfélegyháza', 'Majsai út 12.', '14725836-2-03', "
               "'11773016-11111018-00000000', %d, '10-15');" % args.first_year,
               "INSERT INTO verzio (vSema) VALUES (4);",
               # The standard produce and a price of each for every year (the register's contracts
               # are all on their branch's fee, as their payments were worked out).
               "INSERT INTO termeny (pKod, pNev, pMe) VALUES ('1', 'búza', 'kg'), ('2', 'kukorica', 'kg'), "
               "('3', 'árpa', 'kg'), ('4', 'napraforgó', 'kg'), ('5', 'repce', 'kg'), ('6', 'rozs', 'kg'), "
               "('7', 'zab', 'kg');",
               "INSERT INTO termar (cKod, cPkod, cEv, cAr, cForras) SELECT ROW_NUMBER() OVER (ORDER BY p.pKod, y.seq), "
               "p.pKod, y.seq, ROUND(60 + 3 * p.pKod + 2.5 * (y.seq - %d), 2), CONCAT('AKI PÁIR, ', y.seq, '. 41. hét') "
               "FROM termeny p JOIN seq_%d_to_%d y;" % (args.first_year, args.first_year, args.year)]
        for table, (path, columns) in files.items():
            sql.append("LOAD DATA LOCAL INFILE '%s' INTO TABLE %s CHARACTER SET utf8mb4 "
                       "FIELDS TERMINATED BY '\\t' ESCAPED BY '\\\\' LINES TERMINATED BY '\\n' (%s);"
                       % (path, table, columns))
        sql.append("COMMIT;")
        # The change log's triggers come after the load: a generated farm starts with an empty log.
        with open(os.path.join(TOP, "db", "audit.sql"), encoding="utf-8") as f:
            sql.append(f.read())
        subprocess.run(client + [args.database], input="\n".join(sql) + "\n", text=True, check=True)
    done = time.time()
    print("%s: %d owners, %d contracts, %d items, %d parcels, %d payments; generated in %.1f s, loaded in %.1f s"
          % (args.database, n["owners"], n["contracts"], n["items"], n["parcels"], n["payments"],
             generated - started, done - generated))
    # What the payment register of this year and of last year shows, as generated.
    print("  register of " + "; of ".join(
        "%d: %s owners, %.0f %% owing, %.0f %% paid, %.1f %% overpaid" % (
            y, format(b[3], ",").replace(",", " "), 100 * b[0] / b[3], 100 * b[1] / b[3], 100 * b[2] / b[3])
        for y, b in sorted(balance.items(), reverse=True) if b[3]))


if __name__ == "__main__":
    sys.exit(main())
