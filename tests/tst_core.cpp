/*
 * Checks the program's core without any window: the 2048-byte radio image of 512 little-endian
 * words, key filtering for number boxes, decimal separators by locale, the settings store with its
 * fallbacks and its setting aside of files with binary values, the Chinese catalogue, and the data
 * file made of a 16-byte header, the image and a four-byte transmit time. The settings store is
 * pointed at a temporary folder for the whole run and emptied before each test function, and tests
 * that point it elsewhere point it back before they end. Each data-file test works in a
 * QTemporaryDir of its own and compares raw bytes, using a Loaded value whose known contents show
 * whether a read wrote anything.
 */
#include "datafile.h"
#include "datafiletext.h"
#include "decimalseparator.h"
#include "filesizelimit.h"
#include "keyfilter.h"
#include "radioimage.h"
#include "settingsstore.h"
#include "testdata.h"
#include "testsettings.h"
#include "translations.h"
#include "txtime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

class TstCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void wordConversion_data();
    void wordConversion();
    void imageWords();
    void imageRefusesAddressesOutside();
    void clearFirstHalfKeepsSecondHalf();
    void wholeImage();
    void transmitTimeItem_data();
    void transmitTimeItem();

    void filterKeyPress_data();
    void filterKeyPress();

    void decimalSeparator_data();
    void decimalSeparator();

    void settingsRoundTrip();
    void storedComPort_data();
    void storedComPort();
    void unreadableSettingsGiveDefaults();
    void binarySettingsValues_data();
    void binarySettingsValues();
    void settingsWithBinaryValuesAreSetAside();

    void chineseCatalogue();

    void dataFileRoundTrip();
    void dataFileSizeAndHeader();
    void dataFileTuneTxTime_data();
    void dataFileTuneTxTime();
    void dataFileVersionIgnored_data();
    void dataFileVersionIgnored();
    void dataFileHeaderDifference_data();
    void dataFileHeaderDifference();
    void dataFileRejected_data();
    void dataFileRejected();
    void dataFileUnreadable();
    void dataFileLongerLoadsFirst2068();
    void dataFileSaveFailureKeepsOldFile_data();
    void dataFileSaveFailureKeepsOldFile();
    void dataFileSaveOverLongerFile();
    void dataFileSaveRemovesItsStrayTemporaries();
    void dataFileSaveKeepsLinkAndPermissions();
    void dataFileEmptyPath();
    void dataFileNotRegular_data();
    void dataFileNotRegular();

private:
    // Holds the settings for the whole run; tests that point the store elsewhere point it back
    // here before they end.
    QTemporaryDir m_settingsDir;
};

void TstCore::initTestCase()
{
    QVERIFY(m_settingsDir.isValid());
    // Every settings call in the program goes to a file under this folder, never the user's own.
    isolateSettings(m_settingsDir.path());
}

void TstCore::init()
{
    // Emptied before each test function, so a ComPort or Language stored by one test cannot change
    // another's defaults.
    SettingsStore::openSettings().clear();
}

void TstCore::wordConversion_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QByteArray>("bytes");
    // Each row is a 32-bit value and its four bytes, least significant first: 258 is 0x00000102,
    // stored as 02 01 00 00, and -258 is 0xfffffefe, stored as fe fe ff ff.
    QTest::newRow("zero") << 0 << QByteArray::fromHex("00000000");
    QTest::newRow("one") << 1 << QByteArray::fromHex("01000000");
    QTest::newRow("minus one") << -1 << QByteArray::fromHex("ffffffff");
    QTest::newRow("258") << 258 << QByteArray::fromHex("02010000");
    QTest::newRow("-258") << -258 << QByteArray::fromHex("fefeffff");
    QTest::newRow("-5") << -5 << QByteArray::fromHex("fbffffff");
    QTest::newRow("only bit 31") << std::numeric_limits<qint32>::min()
                                 << QByteArray::fromHex("00000080");
    QTest::newRow("largest") << std::numeric_limits<qint32>::max()
                             << QByteArray::fromHex("ffffff7f");
    QTest::newRow("mixed bytes") << qint32(0x12345678) << QByteArray::fromHex("78563412");
    // Bits 31 and 7 both set: -2147483520 is 0x80000080, so the first and last bytes are 80 and
    // the middle two are zero.
    QTest::newRow("sign byte with low bits")
        << qint32(-2147483520) << QByteArray::fromHex("80000080");
}

void TstCore::wordConversion()
{
    QFETCH(qint32, value);
    QFETCH(QByteArray, bytes);
    const RadioImage::WordBytes out = RadioImage::WordToBytes(value);
    // WordBytes is compared through its raw data, exactly four bytes.
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out.data()), 4), bytes);
    QCOMPARE(RadioImage::WordFromBytes(bytes, 0), value);
    // Any offset of any buffer.
    const QByteArray padded = QByteArray("\x06\x01\x02", 3) + bytes;
    QCOMPARE(RadioImage::WordFromBytes(padded, 3), value);

    RadioImage image;
    // Word 7 sits at byte 7 × 4 = 28 of the image, which toByteArray shows.
    QVERIFY(image.WriteImageWord(7, value));
    QCOMPARE(image.ReadImageWord(7), value);
    QCOMPARE(image.toByteArray().mid(28, 4), bytes);
}

void TstCore::imageWords()
{
    RadioImage image;
    // A new image is Size zero bytes.
    QCOMPARE(image.toByteArray(), QByteArray(RadioImage::Size, '\0'));
    image.WriteImageWord(0, -1);
    QCOMPARE(image.ReadImageWord(0), -1);
    // -1 fills all four bytes of word 0 with 255 and leaves byte 4, the start of word 1, at zero.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(image.byteAt(i), 255);
    QCOMPARE(image.byteAt(4), 0);

    image.WriteImageWord(1, 258);
    QCOMPARE(image.toByteArray().mid(4, 4), QByteArray::fromHex("02010000"));
    // Word 511 is the last: its bytes are the last four of the image.
    image.WriteImageWord(511, 0x01020304);
    QCOMPARE(image.toByteArray().right(4), QByteArray::fromHex("04030201"));
    // Neighbours are untouched.
    QCOMPARE(image.ReadImageWord(0), -1);
    QCOMPARE(image.ReadImageWord(510), 0);

    // A short buffer reads the missing bytes as zero rather than past its end.
    QCOMPARE(RadioImage::WordFromBytes(QByteArray::fromHex("0102"), 0), 0x0201);
}

void TstCore::imageRefusesAddressesOutside()
{
#ifdef QT_NO_DEBUG
    // Release builds only: there an address outside is refused and reported false, while debug
    // builds assert.
    RadioImage image;
    const QByteArray before = image.toByteArray();
    // 512 is one past the last word and -1 lies before the first; neither write may change a byte.
    QVERIFY(!image.WriteImageWord(512, -1));
    QVERIFY(!image.WriteImageWord(-1, -1));
    QCOMPARE(image.toByteArray(), before);
    // A read outside the image gives 0.
    QCOMPARE(image.ReadImageWord(512), 0);
#else
    QSKIP("Addresses outside the image assert in debug builds");
#endif
}

void TstCore::clearFirstHalfKeepsSecondHalf()
{
    RadioImage image;
    // w * 1000 - 7 gives every word a distinct nonzero value, -7 for word 0, so a cleared word
    // cannot pass by chance.
    for (int w = 0; w < RadioImage::WordCount; ++w)
        image.WriteImageWord(w, w * 1000 - 7);
    image.clearFirstHalf();
    // Words 0 to 255 are the first half of 512; clearFirstHalf zeroes them and leaves 256 to 511
    // as written.
    for (int w = 0; w < 256; ++w)
        QCOMPARE(image.ReadImageWord(w), 0);
    for (int w = 256; w < RadioImage::WordCount; ++w)
        QCOMPARE(image.ReadImageWord(w), w * 1000 - 7);
}

void TstCore::wholeImage()
{
    QByteArray bytes(RadioImage::Size, '\0');
    // i * 7 wraps within a byte, so the buffer holds varied values across all its bytes.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    RadioImage image;
    QVERIFY(image.assign(bytes));
    QCOMPARE(image.toByteArray(), bytes);
    // Word 1 reads bytes 4 to 7 of the assigned buffer.
    QCOMPARE(image.ReadImageWord(1), RadioImage::WordFromBytes(bytes, 4));
    // A buffer of the wrong size changes nothing.
    QVERIFY(!image.assign(bytes.left(2047)));
    QVERIFY(!image.assign(bytes + 'x'));
    QCOMPARE(image.toByteArray(), bytes);
}

void TstCore::filterKeyPress_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("key");
    // result is the key the filter lets through, or 0 when it swallows the key.
    QTest::addColumn<int>("result");

    // Modes are stored as ints so they fit a data column.
    const int three = int(KeyFilterMode::ThreeDigit);
    const int eight = int(KeyFilterMode::EightDigit);
    const int sign = int(KeyFilterMode::Signed);
    const QString empty;
    QTest::newRow("3: digit in empty box") << three << empty << false << int('7') << int('7');
    // Three digits is the most this mode takes, unless the key replaces selected text.
    QTest::newRow("3: fourth digit swallowed") << three << "123" << false << int('4') << 0;
    QTest::newRow("3: fourth digit replaces selection")
        << three << "123" << true << int('4') << int('4');
    // Backspace and Enter pass whatever the length, so a full box can still be edited and
    // confirmed.
    QTest::newRow("3: backspace when full")
        << three << "123" << false << KeyBackspace << KeyBackspace;
    QTest::newRow("3: enter when full") << three << "123" << false << KeyEnter << KeyEnter;
    QTest::newRow("3: letter swallowed") << three << "1" << false << int('a') << 0;
    QTest::newRow("3: minus swallowed") << three << empty << false << int('-') << 0;
    QTest::newRow("3: decimal point swallowed") << three << "1" << false << int('.') << 0;
    QTest::newRow("3: blank swallowed") << three << "1" << false << int(' ') << 0;
    QTest::newRow("8: eighth digit") << eight << "1234567" << false << int('8') << int('8');
    QTest::newRow("8: ninth digit swallowed") << eight << "12345678" << false << int('9') << 0;
    QTest::newRow("8: ninth replaces selection")
        << eight << "12345678" << true << int('9') << int('9');
    QTest::newRow("8: letter swallowed") << eight << empty << false << int('Z') << 0;
    QTest::newRow("8: minus swallowed") << eight << empty << false << int('-') << 0;
    // In the signed mode a minus passes only into an empty box or over a selection.
    QTest::newRow("signed: minus in empty box") << sign << empty << false << int('-') << int('-');
    QTest::newRow("signed: minus after digits") << sign << "12" << false << int('-') << 0;
    QTest::newRow("signed: minus over selection") << sign << "12" << true << int('-') << int('-');
    QTest::newRow("signed: digit after minus") << sign << "-" << false << int('5') << int('5');
    QTest::newRow("signed: letter swallowed") << sign << empty << false << int('a') << 0;
    // "-1234567" is eight characters with the minus, so a ninth is swallowed.
    QTest::newRow("signed: ninth char swallowed") << sign << "-1234567" << false << int('1') << 0;
    QTest::newRow("signed: backspace when full")
        << sign << "-1234567" << false << KeyBackspace << KeyBackspace;
}

void TstCore::filterKeyPress()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(bool, selected);
    QFETCH(int, key);
    QFETCH(int, result);
    // The decimal separator passed here is '.', so the decimal point row shows the three-digit
    // mode refuses it even so.
    QCOMPARE(FilterKeyPress(text, selected, QLatin1Char('.'), key, KeyFilterMode(mode)), result);
}

void TstCore::decimalSeparator_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("English") << "en_US" << QChar('.');
    QTest::newRow("German") << "de_DE" << QChar(',');
    QTest::newRow("French") << "fr_FR" << QChar(',');
    QTest::newRow("Chinese") << "zh_CN" << QChar('.');
}

void TstCore::decimalSeparator()
{
    QFETCH(QString, locale);
    QFETCH(QChar, separator);
    // The locale is built from its name, so the result does not depend on the machine's own
    // locale.
    QCOMPARE(DetermineDecimalSeparator(QLocale(locale)), separator);
}

void TstCore::settingsRoundTrip()
{
    // An unwritten key reads as an empty string.
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("Language")), QString());
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("Language"), QStringLiteral("False")));
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("Language")), QStringLiteral("False"));
    // The store is where other programs and the user can find it, under the agreed names.
    QSettings raw(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Norvane"),
                  QStringLiteral("RQ73 Tune"));
    QCOMPARE(raw.value(QStringLiteral("Language")).toString(), QStringLiteral("False"));
}

void TstCore::storedComPort_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("port");
    // A null value means nothing is written and the default is COM1; only 1 to 99 are kept, so 0
    // and 100 fall back to 1, and leading digits are read, so "4x" gives 4.
    QTest::newRow("nothing stored") << QString() << 1;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("99") << "99" << 99;
    QTest::newRow("digits then text") << "4x" << 4;
    QTest::newRow("not a number") << "abc" << 1;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("too high") << "100" << 1;
}

void TstCore::storedComPort()
{
    QFETCH(QString, stored);
    QFETCH(int, port);
    if (!stored.isNull())
        SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), stored);
    QCOMPARE(SettingsStore::storedComPort(), port);
}

void TstCore::unreadableSettingsGiveDefaults()
{
    // A settings path that is a folder cannot be read or written.
    QTemporaryDir broken;
    isolateSettings(broken.path());
    // A folder made at the settings file's own path leaves the file impossible to open.
    QVERIFY(QDir().mkpath(SettingsStore::openSettings().fileName()));
    QCOMPARE(SettingsStore::ReadRegistryText(QStringLiteral("ComPort")), QString());
    // storedComPort falls back to 1 when nothing can be read, and a write reports false.
    QCOMPARE(SettingsStore::storedComPort(), 1);
    QVERIFY(!SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("5")));
    // Points the store back at the run's folder for later tests; the broken folder is deleted when
    // this function returns.
    isolateSettings(m_settingsDir.path());
}

// QSettings reads these values with QDataStream, trusting the lengths inside; this program
// never writes them. A path that merely holds the word is no such value.
void TstCore::binarySettingsValues_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("binary");
    // Rows cover both @ prefixes and the two hex escapes that spell @; the folder row holds
    // "Variant(" without @, so it is plain text.
    QTest::newRow("variant") << QByteArray("Language=@Variant(\\0\\0\\0\\n)\n") << true;
    QTest::newRow("date and time") << QByteArray("x=@DateTime(\\0)\n") << true;
    QTest::newRow("@ as a hex escape") << QByteArray("x=\\x40Variant(\\0)\n") << true;
    QTest::newRow("@ as a long hex escape") << QByteArray("x=\\x0040Variant(\\0)\n") << true;
    QTest::newRow("a folder of that name")
        << QByteArray("ReportFolder=/home/li/Variant(2)/reports\n") << false;
    QTest::newRow("plain settings") << QByteArray("[General]\nComPort=3\nLanguage=True\n") << false;
}

void TstCore::binarySettingsValues()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, binary);
    // holdsBinaryValue judges the raw file bytes, before any QSettings parsing.
    QCOMPARE(SettingsStore::holdsBinaryValue(contents), binary);
}

// Such a file is set aside before QSettings opens it (a fuzzer's file made Qt ask for 62 GB),
// kept as it was, and the store starts afresh.
void TstCore::settingsWithBinaryValuesAreSetAside()
{
    QTemporaryDir dir;
    isolateSettings(dir.path());
    // The paths are compared first, so the bytes below are written where the store will look.
    const QString path = SettingsStore::settingsFilePath();
    QCOMPARE(SettingsStore::openSettings().fileName(), path);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QByteArray bad(
        "[General]\nComPort=5\nLanguage=@Variant(\\0\\0\\0\\n\\0\\xe8\\xf2\\xa6\\x63)\n");
    // The file also sets ComPort=5; had it been read, storedComPort would give 5 instead of the
    // default 1.
    QVERIFY(TestData::writeBytes(path, bad));
    // This first read sets the file aside and gives the default.
    QCOMPARE(SettingsStore::storedComPort(), 1);
    // Nothing stands at the settings path any more; the file was renamed with .unreadable
    // appended, its bytes unchanged.
    QVERIFY(!QFile::exists(path));
    QFile aside(path + QStringLiteral(".unreadable"));
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), bad);
    // The store reports where it put the file, and the notice names it with the platform's own
    // separators.
    QCOMPARE(SettingsStore::setAsideFile(), aside.fileName());
    QVERIFY(SettingsStore::setAsideNotice(aside.fileName())
                .contains(QDir::toNativeSeparators(aside.fileName())));
    // A fresh file is written at the usual path and its value reads back.
    QVERIFY(SettingsStore::WriteRegistryText(QStringLiteral("ComPort"), QStringLiteral("7")));
    QCOMPARE(SettingsStore::storedComPort(), 7);
    isolateSettings(m_settingsDir.path());
}

void TstCore::chineseCatalogue()
{
    Translations translations;
    // apply(false) loads the Chinese catalogue; apply(true) returns to the source texts.
    QVERIFY(translations.apply(false));
    QCOMPARE(QCoreApplication::translate("MainMenus", "&File"), QStringLiteral("文件(&F)"));
    QVERIFY(translations.apply(true));
    QCOMPARE(QCoreApplication::translate("MainMenus", "&File"), QStringLiteral("&File"));
}

namespace {

using namespace TestData;

// An image and transmit time that differ from anything a test file holds, to show a rejected
// file changed nothing.
struct Loaded
{
    // Filled with patternImage(200) on construction, so any image a read stores replaces a known
    // pattern.
    RadioImage image;
    std::int32_t tuneTxTime = 3;

    Loaded() { image.assign(patternImage(200)); }
    // True only when both image and transmit time are as constructed, showing a refused read wrote
    // neither.
    bool untouched() const { return image.toByteArray() == patternImage(200) && tuneTxTime == 3; }
};

} // namespace

void TstCore::dataFileRoundTrip()
{
    QTemporaryDir dir;
    // Header, 2048 image bytes and a four-byte transmit time of 7: the whole 2068-byte layout.
    const QByteArray original = Header + patternImage(11) + QByteArray::fromHex("07000000");
    const QString first = dir.filePath(QStringLiteral("radio.rdat"));
    QVERIFY(writeBytes(first, original));

    Loaded loaded;
    QVERIFY(ReadFromFile(first, loaded.image, loaded.tuneTxTime).ok());
    QCOMPARE(loaded.image.toByteArray(), patternImage(11));
    QCOMPARE(loaded.tuneTxTime, 7);

    const QString copy = dir.filePath(QStringLiteral("copy.rdat"));
    // Saving what was loaded must reproduce the file byte for byte, header included.
    QVERIFY(WriteToFile(copy, loaded.image, loaded.tuneTxTime).ok());
    QCOMPARE(readBytes(copy), original);
}

void TstCore::dataFileSizeAndHeader()
{
    QTemporaryDir dir;
    RadioImage image;
    image.WriteImageWord(0, -300);
    image.WriteImageWord(511, 0x12345678);
    const QString path = dir.filePath(QStringLiteral("new.rdat"));
    QVERIFY(WriteToFile(path, image, 5).ok());

    const QByteArray bytes = readBytes(path);
    // 16 header bytes, 512 words × 4 = 2048 image bytes, then 4 for the transmit time: 2068.
    QCOMPARE(bytes.size(), 2068);
    QCOMPARE(bytes.left(16), QByteArray("RQ73 DT Ver1.0.7"));
    // Word 0 at byte 16: -300 is 0xfffffed4, stored as d4 fe ff ff.
    QCOMPARE(bytes.mid(16, 4), QByteArray::fromHex("d4feffff"));
    // The 510 words between stay zero: 510 × 4 = 2040 bytes, from 20 to 2059.
    QCOMPARE(bytes.mid(20, 2040), QByteArray(2040, '\0'));
    // Word 511 starts at 16 + 511 × 4 = 2060.
    QCOMPARE(bytes.mid(2060, 4), QByteArray::fromHex("78563412"));
    // The transmit time 5 fills the last four bytes, least significant first.
    QCOMPARE(bytes.right(4), QByteArray::fromHex("05000000"));
}

void TstCore::dataFileTuneTxTime_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QByteArray>("bytes");
    // Negative transmit times are stored as they are, in two's complement.
    QTest::newRow("minus one") << -1 << QByteArray::fromHex("ffffffff");
    QTest::newRow("minus two") << -2 << QByteArray::fromHex("feffffff");
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min()
                              << QByteArray::fromHex("00000080");
    QTest::newRow("nine") << 9 << QByteArray::fromHex("09000000");
    QTest::newRow("all four bytes") << qint32(0x01020304) << QByteArray::fromHex("04030201");
}

void TstCore::dataFileTuneTxTime()
{
    QFETCH(qint32, value);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tx.rdat"));
    // A default image, all zeros; only the last four bytes matter here.
    QVERIFY(WriteToFile(path, RadioImage(), value).ok());
    QCOMPARE(readBytes(path).right(4), bytes);

    Loaded loaded;
    QVERIFY(ReadFromFile(path, loaded.image, loaded.tuneTxTime).ok());
    QCOMPARE(loaded.tuneTxTime, value);
}

void TstCore::dataFileVersionIgnored_data()
{
    QTest::addColumn<QByteArray>("header");
    // Every row keeps the first eight header bytes and varies only the last eight.
    QTest::newRow("later version") << QByteArray("RQ73 DT Ver1.0.8");
    QTest::newRow("earlier version") << QByteArray("RQ73 DT Ver0.9.1");
    QTest::newRow("anything") << QByteArray("RQ73 DT xyz!?#%&");
    QTest::newRow("zero bytes") << QByteArray("RQ73 DT ") + QByteArray(8, '\0');
}

void TstCore::dataFileVersionIgnored()
{
    QFETCH(QByteArray, header);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.rdat"));
    QVERIFY(writeBytes(path, header + patternImage(42) + QByteArray::fromHex("02000000")));

    Loaded loaded;
    // The file loads whatever its last eight header bytes hold.
    QVERIFY(ReadFromFile(path, loaded.image, loaded.tuneTxTime).ok());
    QCOMPARE(loaded.image.toByteArray(), patternImage(42));
    QCOMPARE(loaded.tuneTxTime, 2);
}

void TstCore::dataFileHeaderDifference_data()
{
    QTest::addColumn<QByteArray>("header");
    // Flips the lowest bit of one of the first eight header bytes per row; each such change must
    // be refused.
    for (int i = 0; i < 8; ++i) {
        QByteArray header = Header;
        header[i] = static_cast<char>(header[i] ^ 0x01);
        QTest::addRow("byte %d", i) << header;
    }
    // Case matters: the same letters in lower case are a different header.
    QTest::newRow("lower case") << QByteArray("rq73 dt Ver1.0.7");
}

void TstCore::dataFileHeaderDifference()
{
    QFETCH(QByteArray, header);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wrong.rdat"));
    QVERIFY(writeBytes(path, header + patternImage(42) + QByteArray::fromHex("02000000")));

    Loaded loaded;
    // WrongHeader, and neither image nor transmit time changed.
    QCOMPARE(ReadFromFile(path, loaded.image, loaded.tuneTxTime).error, DataFileError::WrongHeader);
    QVERIFY(loaded.untouched());
}

void TstCore::dataFileRejected_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("bytesFound");
    const QByteArray whole = Header + patternImage(42) + QByteArray::fromHex("02000000");
    // bytesFound defaults to 0 and is checked only for TooShort rows.
    auto row = [](const char *name, const QByteArray &content, DataFileError error,
                  qint64 found = 0) { QTest::newRow(name) << content << int(error) << found; };
    row("empty", QByteArray(), DataFileError::TooShort, 0);
    // Five bytes that match the header are merely short, and the count found is reported.
    row("part of the header", Header.left(5), DataFileError::TooShort, 5);
    row("header only", Header, DataFileError::TooShort, 16);
    row("without transmit time", whole.left(2064), DataFileError::TooShort, 2064);
    // 2067 is one byte less than the 2068 a data file needs.
    row("one byte short", whole.left(2067), DataFileError::TooShort, 2067);
    // Five bytes that do not match the header give WrongHeader, not TooShort, so the header is
    // judged even on a file too short to hold it whole.
    row("short text", QByteArray("hello"), DataFileError::WrongHeader);
    // Special rows: the path is not a file.
    row("folder", QByteArray("<folder>"), DataFileError::IsFolder);
    row("missing", QByteArray("<missing>"), DataFileError::NotFound);
}

void TstCore::dataFileRejected()
{
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    QFETCH(qint64, bytesFound);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("input.rdat"));
    // Marker contents pick the two rows where no file is written: a folder at the path, or nothing
    // at all.
    if (content == "<folder>")
        QVERIFY(QDir().mkpath(path));
    else if (content != "<missing>")
        QVERIFY(writeBytes(path, content));

    Loaded loaded;
    const DataFileResult result = ReadFromFile(path, loaded.image, loaded.tuneTxTime);
    QCOMPARE(int(result.error), error);
    // bytesFound is compared only with TooShort.
    if (result.error == DataFileError::TooShort)
        QCOMPARE(result.bytesFound, bytesFound);
    QVERIFY(loaded.untouched());
}

void TstCore::dataFileUnreadable()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("locked.rdat"));
    QVERIFY(writeBytes(path, Header + patternImage(42) + QByteArray::fromHex("02000000")));
    // Write-only for the owner, so opening for reading should fail.
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    QFile probe(path);
    // A user who can still read it, as root can, makes the row meaningless, so it is skipped.
    if (probe.open(QIODevice::ReadOnly))
        QSKIP("This user reads files whatever their permissions");

    Loaded loaded;
    const DataFileResult result = ReadFromFile(path, loaded.image, loaded.tuneTxTime);
    QCOMPARE(result.error, DataFileError::Unreadable);
    // The system's reason for the failed open is passed on as text.
    QVERIFY(!result.systemText.isEmpty());
    QVERIFY(loaded.untouched());
}

void TstCore::dataFileLongerLoadsFirst2068()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.rdat"));
    // 34 bytes follow the transmit time; reading takes the first 2068 and ignores the rest.
    QVERIFY(writeBytes(path, Header + patternImage(42) + QByteArray::fromHex("feffffff")
                                 + QByteArray("trailing bytes of something else")));
    Loaded loaded;
    QVERIFY(ReadFromFile(path, loaded.image, loaded.tuneTxTime).ok());
    QCOMPARE(loaded.image.toByteArray(), patternImage(42));
    // The last four of the first 2068 bytes, fe ff ff ff, give -2.
    QCOMPARE(loaded.tuneTxTime, -2);
}

void TstCore::dataFileSaveFailureKeepsOldFile_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("error");
    QTest::newRow("target is a folder") << "folder" << int(DataFileError::IsFolder);
    QTest::newRow("folder missing") << "missing" << int(DataFileError::FolderMissing);
#ifdef Q_OS_UNIX
    QTest::newRow("disk full") << "full" << int(DataFileError::WriteFailed);
    QTest::newRow("read-only folder") << "readonly" << int(DataFileError::CannotCreate);
#endif
}

void TstCore::dataFileSaveFailureKeepsOldFile()
{
    QFETCH(QString, how);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QByteArray old = Header + patternImage(42) + QByteArray::fromHex("02000000");
    // kept.rdat is the existing file each failing save must leave as it was.
    QString path = dir.filePath(QStringLiteral("kept.rdat"));
    QVERIFY(writeBytes(path, old));
    RadioImage image;
    // Seed 9 differs from the 42 on disk, so a partial overwrite would show.
    image.assign(patternImage(9));

    DataFileResult result;
    if (how == QStringLiteral("folder")) {
        // Saving onto a folder is refused and the folder stays.
        path = dir.filePath(QStringLiteral("folder.rdat"));
        QVERIFY(QDir().mkpath(path));
        result = WriteToFile(path, image, 4);
        QVERIFY(QFileInfo(path).isDir());
    } else if (how == QStringLiteral("missing")) {
        // The folder "gone" is never created, and the save must not create it.
        result = WriteToFile(dir.filePath(QStringLiteral("gone/new.rdat")), image, 4);
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    }
#ifdef Q_OS_UNIX
    else if (how == QStringLiteral("full")) {
        // While full exists, the save of kept.rdat is expected to fail with WriteFailed, as on a
        // full disk, and leave the old bytes.
        FileSizeLimit full(1000);
        QVERIFY(full.isActive());
        result = WriteToFile(path, image, 4);
    } else if (how == QStringLiteral("readonly")) {
        // The folder loses its write permission, so nothing new can be created beside kept.rdat.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(dir.filePath(QStringLiteral("probe")));
        // probe shows whether this user still writes there despite the permissions.
        const bool canStillWrite = probe.open(QIODevice::WriteOnly);
        if (!canStillWrite)
            result = WriteToFile(path, image, 4);
        // Write permission returns before any skip or compare, so the temporary folder can still
        // be deleted.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        if (canStillWrite)
            QSKIP("This user writes into read-only folders");
    }
#endif
    QCOMPARE(int(result.error), error);
    // Read by its own name, since path was changed in the folder row.
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("kept.rdat"))), old);
    // No half-written temporary file is left behind.
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // Only kept.rdat remains; the folder row's folder is not a file and so is not listed.
    QCOMPARE(left, QStringList({QStringLiteral("kept.rdat")}));
}

void TstCore::dataFileSaveOverLongerFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.rdat"));
    // 5000 bytes, more than a data file; the save must leave exactly 2068, with none of the old
    // tail.
    QVERIFY(writeBytes(path, QByteArray(5000, 'x')));
    RadioImage image;
    image.assign(patternImage(42));
    QVERIFY(WriteToFile(path, image, 6).ok());
    QCOMPARE(readBytes(path), Header + patternImage(42) + QByteArray::fromHex("06000000"));
}

// A save killed before it renamed its temporary file leaves one beside the data file; the next
// save of that file removes it, and nothing of any other name.
void TstCore::dataFileSaveRemovesItsStrayTemporaries()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio1.rdat"));
    // None of these is the data file's name plus the save suffix and exactly six characters, so
    // all must survive.
    const QStringList others{
        QStringLiteral("radio1.rdat.backup"),             // a copy a technician made
        QStringLiteral("radio1.rdat.Ab3dEf"),             // any six letters
        QStringLiteral("radio2.rdat.rq73-save-Ab3dEf"),   // another file's
        QStringLiteral("radio1.rdat.rq73-save-Ab3dEfgh"), // not a name a save gives
    };
    for (const QString &name : others)
        QVERIFY(writeBytes(dir.filePath(name), QByteArray(100, 'x')));
    // Two strays that fit the pattern exactly, one partly written and one empty; the save removes
    // both.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("radio1.rdat.rq73-save-Xy12Zq")),
                       Header + QByteArray(500, '\0')));
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("radio1.rdat.rq73-save-000000")), {}));

    RadioImage image;
    image.assign(patternImage(7));
    QVERIFY(WriteToFile(path, image, 2).ok());
    QCOMPARE(readBytes(path), Header + patternImage(7) + QByteArray::fromHex("02000000"));
    QStringList expected = others;
    expected << QStringLiteral("radio1.rdat");
    expected.sort();
    // Hidden files are listed too, sorted by name to match expected.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
}

void TstCore::dataFileSaveKeepsLinkAndPermissions()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("real.rdat"));
    const QString link = dir.filePath(QStringLiteral("link.rdat"));
    QVERIFY(writeBytes(file, QByteArray(10, 'x')));
    // Mode 0600 on the target, to see that the save keeps it.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    // link.rdat is a symbolic link to real.rdat.
    QVERIFY(QFile::link(file, link));

    RadioImage image;
    image.assign(patternImage(9));
    // Saving through the link writes the target and leaves the link a link.
    QVERIFY(WriteToFile(link, image, 1).ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(file), Header + patternImage(9) + QByteArray::fromHex("01000000"));
    // Permission bits of what a path leads to, or -1 if stat fails; stat follows links.
    const auto mode = [](const QString &path) {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    QCOMPARE(mode(file), 0600);

    // A new file gets what any new file gets under the umask.
    const mode_t mask = ::umask(022);
    const QString fresh = dir.filePath(QStringLiteral("new.rdat"));
    const bool saved = WriteToFile(fresh, image, 1).ok();
    ::umask(mask);
    QVERIFY(saved);
    // 0666 with 022 masked off gives 0644.
    QCOMPARE(mode(fresh), 0644);
#else
    QSKIP("links and modes of this kind are Unix ones");
#endif
}

void TstCore::dataFileEmptyPath()
{
    Loaded loaded;
    // An empty path is refused before any file is touched, for reading and saving alike.
    QCOMPARE(ReadFromFile(QString(), loaded.image, loaded.tuneTxTime).error,
             DataFileError::EmptyPath);
    QVERIFY(loaded.untouched());
    QCOMPARE(WriteToFile(QString(), loaded.image, loaded.tuneTxTime).error,
             DataFileError::EmptyPath);
}

#ifdef Q_OS_UNIX
namespace {

// A pipe with both ends held open here, so that a regression opening it does not wait for a
// writer; its read then waits until close().
class OpenFifo
{
public:
    // mkfifo creates the pipe; opening it read-write and non-blocking returns at once, and -1
    // marks a failure of either step.
    explicit OpenFifo(const QString &path)
        : m_fd(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0
                   ? ::open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK)
                   : -1)
    {}
    ~OpenFifo() { close(); }
    // With no writer left, a read blocked on the pipe ends.
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        // Reset so the destructor, after an explicit close(), does not close the descriptor again.
        m_fd = -1;
    }
    // Not copyable, so only one object ever closes the descriptor.
    OpenFifo(const OpenFifo &) = delete;
    OpenFifo &operator=(const OpenFifo &) = delete;
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

class SocketFile
{
public:
    // A listening Unix-domain stream socket bound at path, so a socket file stands there while the
    // object lives.
    explicit SocketFile(const QString &path)
        : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        // The name must fit sun_path with room for its terminating zero, which address{} already
        // provides; a longer path leaves the object invalid.
        if (m_fd < 0 || size_t(name.size()) >= sizeof(address.sun_path)) {
            m_fd = -1;
            return;
        }
        std::copy(name.cbegin(), name.cend(), address.sun_path);
        // On a failed bind or listen the descriptor is closed and the object marked invalid.
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(m_fd, 1) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~SocketFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SocketFile(const SocketFile &) = delete;
    SocketFile &operator=(const SocketFile &) = delete;
    bool isValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Names what stands at path as stat sees it after following links, so a link to a pipe reports
// "fifo".
QString fileKind(const QString &path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("folder");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("character device");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("socket");
    if (S_ISREG(st.st_mode))
        return QStringLiteral("file");
    return QStringLiteral("other");
}

} // namespace
#endif

namespace {

// Runs job on a thread of its own. Should it block (a regression that opens a pipe), unblock()
// is called after a generous while so that the job ends and the test fails instead of hanging.
bool finishes(const std::function<void()> &job, const std::function<void()> &unblock)
{
    // QThread::create runs job once started; the unique_ptr deletes the thread only after a wait
    // has returned.
    std::unique_ptr<QThread> thread(QThread::create(job));
    thread->start();
    // 30 seconds, far longer than reading or saving 2068 bytes should take.
    if (thread->wait(QDeadlineTimer(30000)))
        return true;
    // After unblock the job can return, so this second wait has no deadline.
    unblock();
    thread->wait();
    return false;
}

} // namespace

void TstCore::dataFileNotRegular_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("readError");
    QTest::addColumn<int>("saveError");
    // What stands at the path after a refused save: the same kind of thing as before.
    QTest::addColumn<QString>("kindAfter");
    // Each row gives the thing at the path, the errors expected for reading and saving, and the
    // kind stat reports afterwards.
    auto row = [](const char *what, DataFileError read, DataFileError save, const char *after) {
        QTest::newRow(what) << QString::fromLatin1(what) << int(read) << int(save)
                            << QString::fromLatin1(after);
    };
    // The folder is the one row on every platform.
    row("folder", DataFileError::IsFolder, DataFileError::IsFolder, "folder");
#ifdef Q_OS_UNIX
    row("fifo", DataFileError::NotRegular, DataFileError::NotRegular, "fifo");
    // For /dev rows the path is the device itself, so a refused save must leave the device in
    // place.
    row("/dev/null", DataFileError::NotRegular, DataFileError::NotRegular, "character device");
    row("/dev/zero", DataFileError::NotRegular, DataFileError::NotRegular, "character device");
    row("socket", DataFileError::NotRegular, DataFileError::NotRegular, "socket");
    row("link to fifo", DataFileError::NotRegular, DataFileError::NotRegular, "fifo");
    row("link to /dev/zero", DataFileError::NotRegular, DataFileError::NotRegular,
        "character device");
    // A link to an ordinary file is followed for both read and save.
    row("link to file", DataFileError::None, DataFileError::None, "file");
#endif
}

void TstCore::dataFileNotRegular()
{
    QFETCH(QString, what);
    QFETCH(int, readError);
    QFETCH(int, saveError);
    QFETCH(QString, kindAfter);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("input.rdat"));
    const QString target = dir.filePath(QStringLiteral("target"));
#ifdef Q_OS_UNIX
    // Held in optionals so the pipe or socket lives until the test function ends and unblock can
    // reach the pipe.
    std::optional<OpenFifo> fifo;
    std::optional<SocketFile> socket;
#endif
    if (what == QStringLiteral("folder")) {
        QVERIFY(QDir().mkpath(path));
    }
#ifdef Q_OS_UNIX
    else if (what == QStringLiteral("fifo")) {
        fifo.emplace(path);
        QVERIFY(fifo->isValid());
    } else if (what.startsWith(QLatin1String("/dev/"))) {
        // The device path replaces the file in the temporary folder.
        path = what;
    } else if (what == QStringLiteral("socket")) {
        socket.emplace(path);
        QVERIFY(socket->isValid());
    } else if (what == QStringLiteral("link to fifo")) {
        fifo.emplace(target);
        QVERIFY(fifo->isValid());
        QVERIFY(QFile::link(target, path));
    } else if (what == QStringLiteral("link to /dev/zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (what == QStringLiteral("link to file")) {
        // A valid data file with image seed 42 and transmit time 3.
        QVERIFY(writeBytes(target, Header + patternImage(42) + QByteArray::fromHex("03000000")));
        QVERIFY(QFile::link(target, path));
    }
#endif

    // Closing the held pipe ends a read blocked on it; other rows have nothing to close.
    const auto unblock = [&] {
#ifdef Q_OS_UNIX
        if (fifo)
            fifo->close();
#endif
    };

    Loaded loaded;
    DataFileResult read;
    // Read on another thread, so a read that blocks fails the test instead of hanging it.
    QVERIFY2(finishes([&] { read = ReadFromFile(path, loaded.image, loaded.tuneTxTime); }, unblock),
             "Reading waits on the pipe");
    QCOMPARE(int(read.error), readError);
    // Only the link-to-file row loads: image seed 42 and transmit time 3 from its target.
    if (read.ok()) {
        QCOMPARE(loaded.image.toByteArray(), patternImage(42));
        QCOMPARE(loaded.tuneTxTime, 3);
    } else {
        QVERIFY(loaded.untouched());
        // Refused by what the path is, without being opened: no system error to report.
        QVERIFY(read.systemText.isEmpty());
    }

    RadioImage image;
    image.assign(patternImage(9));
    DataFileResult saved;
    QVERIFY2(finishes([&] { saved = WriteToFile(path, image, 4); }, unblock),
             "Saving waits on the pipe");
    QCOMPARE(int(saved.error), saveError);
    // Saying plainly what stands there, in the window and the command line alike.
    if (!saved.ok()) {
        // The problem text for a refused save; either wording names what stands at the path.
        const QString text = DataFileText::problem(saved, path, true);
        QVERIFY2(text.contains(QStringLiteral("is a folder, not a regular file."))
                     || text.contains(QStringLiteral(
                         "is not a regular file: it is a pipe, a device or a socket.")),
                 qPrintable(text));
    }
#ifdef Q_OS_UNIX
    // A refused save leaves the same kind of thing at the path, and a successful one leaves the
    // link's target a file.
    QCOMPARE(fileKind(path), kindAfter);
    if (saved.ok()) {
        // Saved through the link, which stays.
        QVERIFY(QFileInfo(path).isSymLink());
        QCOMPARE(readBytes(target), Header + patternImage(9) + QByteArray::fromHex("04000000"));
    }
#else
    Q_UNUSED(kindAfter);
#endif
    // No temporary file is left behind.
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::System);
    // The listing covers files and system entries such as pipes and sockets; after removing the
    // two known names, any entry left is a stray save temporary.
    left.removeAll(QStringLiteral("input.rdat"));
    left.removeAll(QStringLiteral("target"));
    QCOMPARE(left, QStringList());
}

// The item and the seconds a stored transmit time stands for, in the windows and on the command
// line alike.
void TstCore::transmitTimeItem_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("seconds");
    // Items 0 to 9 stand for 1 to 10 seconds; 10 or more falls back to item 0, and negative values
    // give no item and 0 seconds.
    QTest::newRow("first") << 0 << 0 << 1;
    QTest::newRow("start-up") << 5 << 5 << 6;
    QTest::newRow("last") << 9 << 9 << 10;
    QTest::newRow("10: back to the first") << 10 << 0 << 1;
    QTest::newRow("far beyond") << 1000000 << 0 << 1;
    QTest::newRow("none") << -1 << -1 << 0;
    QTest::newRow("damaged") << -7 << -1 << 0;
}

void TstCore::transmitTimeItem()
{
    QFETCH(int, stored);
    QFETCH(int, item);
    QFETCH(int, seconds);
    QCOMPARE(TxTime::item(stored), item);
    QCOMPARE(TxTime::seconds(stored), seconds);
}

// Runs the tests with a core application only, since none of them needs a window.
QTEST_GUILESS_MAIN(TstCore)
#include "tst_core.moc"
