// Bank account numbers: Hungarian numbers with their two check digits, IBANs with their mod-97
// check, the Hungarian IBAN of a Hungarian number, and what is neither.

#include "foundation/account.h"

#include <QTest>

// Registers account::Kind with Qt's meta-type system, which QTest::addColumn and QFETCH need in
// order to carry the enum through parse's data table.
Q_DECLARE_METATYPE(account::Kind)

class TestAccount : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives the text as typed and what parse must return for it: the kind, the display
    // form and the normalized IBAN, which is empty whenever the kind is neither Hungarian nor
    // Iban. Domestic numbers are shown in hyphenated blocks of eight and IBANs in upper-case
    // blocks of four. An invalid entry keeps its typed text, only trimmed, as display.
    void parse_data()
    {
        using K = account::Kind;
        QTest::addColumn<QString>("typed");
        QTest::addColumn<K>("kind");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("iban");
        // hu42 is the single IBAN that the hyphenated, joined and blank-separated spellings of the
        // same domestic number must all reach. The 16-digit form is padded with eight zeros to 24
        // digits before the country code and check digits are added, so both lengths give one
        // 28-character IBAN.
        const QString hu42 = "HU42117730161111101800000000";
        QTest::newRow("16 digits with a hyphen")
            << "11773016-11111018" << K::Hungarian << "11773016-11111018" << hu42;
        QTest::newRow("16 digits together")
            << "1177301611111018" << K::Hungarian << "11773016-11111018" << hu42;
        QTest::newRow("24 digits with blanks")
            << " 11773016 11111018 00000000 " << K::Hungarian << "11773016-11111018-00000000" << hu42;
        QTest::newRow("24 digits, third block not zero")
            << "10918001-00000068-52930012" << K::Hungarian << "10918001-00000068-52930012"
            << "HU43109180010000006852930012";
        QTest::newRow("a swapped pair of digits") << "17173016-11111018" << K::Invalid << "17173016-11111018"
                                                  << "";
        QTest::newRow("wrong first check digit") << "11773017-11111018" << K::Invalid << "11773017-11111018"
                                                 << "";
        QTest::newRow("wrong last check digit") << "11773016-11111019" << K::Invalid << "11773016-11111019"
                                                << "";
        QTest::newRow("15 digits") << "117730161111101" << K::Invalid << "117730161111101"
                                   << "";
        QTest::newRow("25 digits") << "1177301611111018000000000" << K::Invalid << "1177301611111018000000000"
                                   << "";
        QTest::newRow("letters in a domestic number")
            << "1177301b-11111018" << K::Invalid << "1177301b-11111018"
            << "";
        QTest::newRow("German IBAN") << "DE89 3704 0044 0532 0130 00" << K::Iban
                                     << "DE89 3704 0044 0532 0130 00"
                                     << "DE89370400440532013000";
        QTest::newRow("British IBAN, letters, lower case")
            << "gb82west12345698765432" << K::Iban << "GB82 WEST 1234 5698 7654 32"
            << "GB82WEST12345698765432";
        QTest::newRow("Austrian IBAN") << "AT611904300234573201" << K::Iban << "AT61 1904 3002 3457 3201"
                                       << "AT611904300234573201";
        QTest::newRow("German IBAN, wrong check")
            << "DE88 3704 0044 0532 0130 00" << K::Invalid << "DE88 3704 0044 0532 0130 00"
            << "";
        QTest::newRow("German IBAN, one digit short")
            << "DE89 3704 0044 0532 0130 0" << K::Invalid << "DE89 3704 0044 0532 0130 0"
            << "";
        QTest::newRow("unknown country") << "XX89370400440532013000" << K::Invalid << "XX89370400440532013000"
                                         << "";
        QTest::newRow("Hungarian IBAN") << "HU42 1177 3016 1111 1018 0000 0000" << K::Iban
                                        << "HU42 1177 3016 1111 1018 0000 0000" << hu42;
        // Its mod-97 digits are right, but the number inside fails the Hungarian check.
        QTest::newRow("Hungarian IBAN of a bad number")
            << account::hungarianIban("1717301611111018") << K::Invalid
            << account::hungarianIban("1717301611111018") << "";
        // Zeros pass every check sum, but name no bank and no account.
        QTest::newRow("all zeros") << "00000000-00000000" << K::Invalid << "00000000-00000000"
                                   << "";
        QTest::newRow("all zeros, 24 digits")
            << "00000000-00000000-00000000" << K::Invalid << "00000000-00000000-00000000"
            << "";
        QTest::newRow("account part all zeros") << "11773016-00000000" << K::Invalid << "11773016-00000000"
                                                << "";
        QTest::newRow("bank part all zeros") << "00000000-11111018" << K::Invalid << "00000000-11111018"
                                             << "";
        QTest::newRow("Hungarian IBAN of zeros")
            << "HU49000000000000000000000000" << K::Invalid << "HU49000000000000000000000000"
            << "";
        QTest::newRow("German IBAN, account all zeros")
            << "DE68370400440000000000" << K::Invalid << "DE68370400440000000000"
            << "";
        QTest::newRow("British IBAN, account all zeros")
            << "GB80NWBK60161300000000" << K::Invalid << "GB80NWBK60161300000000"
            << "";
        // Empty text, or text of only blanks and hyphens, is Empty rather than Invalid; any other
        // leftover, such as the word in the last row, is Invalid.
        QTest::newRow("nothing") << "" << K::Empty << ""
                                 << "";
        QTest::newRow("blanks and hyphens") << "  - " << K::Empty << ""
                                            << "";
        QTest::newRow("words") << " nincs " << K::Invalid << "nincs"
                               << "";
    }
    void parse()
    {
        QFETCH(QString, typed);
        QFETCH(account::Kind, kind);
        QFETCH(QString, display);
        QFETCH(QString, iban);
        // For every row, parse must agree on all three fields, and valid() must be true exactly
        // for the Hungarian and Iban kinds.
        const account::Number n = account::parse(typed);
        QCOMPARE(n.kind, kind);
        QCOMPARE(n.display, display);
        QCOMPARE(n.iban, iban);
        QCOMPARE(n.valid(), kind == account::Kind::Hungarian || kind == account::Kind::Iban);
        // What is valid gives an IBAN that is itself valid.
        if (n.valid())
            QVERIFY(account::ibanValid(n.iban));
    }

    void hungarianIbanPadsAndChecks()
    {
        // The 16-digit number and its 24-digit form with a zero third block give the same
        // 28-character IBAN, so the padding happens before the check digits are computed.
        QCOMPARE(account::hungarianIban("1177301611111018"), QString("HU42117730161111101800000000"));
        QCOMPARE(account::hungarianIban("117730161111101800000000"), QString("HU42117730161111101800000000"));
        // Check digits below 10 keep their leading zero (an account part of zeros is no account: the
        // numbers tried have one).
        bool small = false;
        // Searches bank blocks made of three digits, four zeros and a check digit for one that
        // hungarianValid accepts together with the fixed account part; for example, bank 100 tries
        // 10000000 through 10000009. Each accepted number must give a 28-character IBAN that
        // passes ibanValid. small turns true once the third character, the first check digit, is
        // 0, meaning a check value below 10 kept its leading zero. The outer loop stops at the
        // first bank where that happens, while the inner loop still finishes its ten digits.
        for (int bank = 100; bank < 1000 && !small; ++bank) {
            QString first = QString::number(bank) + "0000";
            for (int d = 0; d <= 9; ++d) {
                const QString g = first + QString::number(d);
                if (account::hungarianValid(g + "11111018")) {
                    const QString iban = account::hungarianIban(g + "11111018");
                    QCOMPARE(iban.size(), 28);
                    QVERIFY(account::ibanValid(iban));
                    small = small || iban.mid(2, 1) == "0";
                }
            }
        }
        // Fails if no number in the range gave a check value below 10, because then the
        // leading-zero case was never exercised.
        QVERIFY(small);
    }
};

// Runs without an application object, since these checks use no widgets and no event loop.
QTEST_APPLESS_MAIN(TestAccount)
#include "test_account.moc"
