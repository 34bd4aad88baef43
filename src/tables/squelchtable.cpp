/*
 * Lays out the 76 squelch rows as tables, column groups and lines, names each of the 152 boxes,
 * turns stored words into shown text and typed text into stored values, and rescales a table
 * against its reference pair. The row layout is computed once into a static list that row() and
 * boxName() read, and boxByName() builds its hash from boxName() the first time it is called. The
 * rescale path reads 2 * AsqRows words and the reference pair from a RadioImage, scales them in
 * rescaled() through scaledValue(), and returns address and value pairs; the image itself is only
 * read.
 */
#include "squelchtable.h"

#include <QCoreApplication>

#include "radioimage.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace SquelchTable {

namespace {

Row makeRow(int index)
{
    Row r;
    r.index = index;
    if (index < SquelchFirstRow) {
        r.table = Table::Fm;
        r.level = index - FmFirstRow + 1;
        r.group = 0;
        r.line = index - FmFirstRow;
    } else if (index < AmFirstRow) {
        r.table = Table::Squelch;
        r.level = index - SquelchFirstRow + 1;
        // Three columns of 15, 15 and 14 levels after the FM and AM tables.
        r.group = 2 + (r.level - 1) / AsqRows;
        r.line = (r.level - 1) % AsqRows;
    } else if (index < AmReferenceRow) {
        r.table = Table::Am;
        r.level = index - AmFirstRow + 1;
        r.group = 1;
        r.line = index - AmFirstRow;
    } else {
        // The reference rows keep level 0 and take line AsqRows, just below the 15 lines of their
        // table's column.
        r.table = index == AmReferenceRow ? Table::Am : Table::Fm;
        r.reference = true;
        r.group = r.table == Table::Am ? 1 : 0;
        r.line = AsqRows;
    }
    return r;
}

QList<Row> makeRows()
{
    QList<Row> all;
    all.reserve(RowCount);
    for (int i = 0; i < RowCount; ++i)
        all.append(makeRow(i));
    return all;
}

// Casting a double beyond the 32-bit range to int32 is undefined, so the limits are returned
// instead: 3e9 gives 2147483647.
std::int32_t clampToWord(double value)
{
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    if (value <= low)
        return std::numeric_limits<std::int32_t>::min();
    if (value >= high)
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

// Nearest integer, a half going to the even neighbour, whatever the floating-point rounding mode.
double roundHalfEven(double value)
{
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction > 0.5)
        return below + 1.0;
    if (fraction < 0.5)
        return below;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 (floor -3, fmod
    // -1) gives -2.
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

} // namespace

// Built on the first call and shared by every later one; row() and boxName() read it.
const QList<Row> &rows()
{
    static const QList<Row> all = makeRows();
    return all;
}

Row row(int index)
{
    // The index must be 0..RowCount-1.
    return rows().at(index);
}

QString tableName(Table table)
{
    switch (table) {
    case Table::Fm:
        return QStringLiteral("FM");
    case Table::Am:
        return QStringLiteral("AM");
    case Table::Squelch:
        // Squelch falls out of the switch, so it, and any other value that is neither FM nor AM,
        // gives "SQ".
        break;
    }
    return QStringLiteral("SQ");
}

QString boxName(int box)
{
    if (box < 0 || box >= BoxCount)
        return {};
    // Two boxes per row, the even one "on": box 151 is row 75, the FM reference, named
    // "sq.fm.ref.off". A box out of range gives an empty name.
    const Row r = row(box / 2);
    const QString level = r.reference ? QStringLiteral("ref") : QString::number(r.level);
    return QStringLiteral("sq.%1.%2.%3")
        .arg(tableName(r.table).toLower(), level,
             box % 2 == 0 ? QStringLiteral("on") : QStringLiteral("off"));
}

int boxByName(const QString &name)
{
    // Built once from every box's name, so boxByName(boxName(k)) gives k back for each box.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int box = 0; box < BoxCount; ++box)
            h.insert(boxName(box), box);
        return h;
    }();
    return index.value(name, -1);
}

QString columnCaption(bool automatic, bool on)
{
    static const char *const captions[] = {
        QT_TRANSLATE_NOOP("SquelchTable", "SQ On"), QT_TRANSLATE_NOOP("SquelchTable", "SQ Off"),
        QT_TRANSLATE_NOOP("SquelchTable", "ASQ On"), QT_TRANSLATE_NOOP("SquelchTable", "ASQ Off")};
    // The index is 2 for the automatic columns plus 1 for off, so automatic and off pick "ASQ
    // Off"; the strings are only marked for extraction and translated at the call.
    return QCoreApplication::translate("SquelchTable",
                                       captions[(automatic ? 2 : 0) + (on ? 0 : 1)]);
}

QString referenceText()
{
    return QCoreApplication::translate("SquelchTable", "reference");
}

QString displayText(std::int32_t word)
{
    // 70000 shows "100", -5 shows "0" and 500 shows "500"; 60000 itself still shows as is.
    if (word > MaxThreshold)
        return QString::number(OverflowShown);
    if (word < 0)
        return QStringLiteral("0");
    return QString::number(word);
}

Commit commitText(const QString &typed, std::int32_t stored)
{
    // An optional minus then digits only, so "+5", "1.0" and text with no digits put the stored
    // text back and store nothing; spaces around the number are trimmed first.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?[0-9]+$"));
    const QString text = typed.trimmed();
    if (!wholeNumber.match(text).hasMatch())
        return {displayText(stored), std::nullopt};

    // Too many digits for any integer type still says clearly which side of the range it is on.
    bool ok = false;
    // toLongLong fails on a number too long for 64 bits, and then only the sign decides: 0 below,
    // OverflowShown above. "-00012" gives 0 and "60001" gives 100.
    const qlonglong number = text.toLongLong(&ok);
    std::int32_t v = 0;
    if (!ok)
        v = text.startsWith(QLatin1Char('-')) ? 0 : OverflowShown;
    else if (number > MaxThreshold)
        v = OverflowShown;
    else if (number < 0)
        v = 0;
    else
        v = static_cast<std::int32_t>(number);
    return {QString::number(v), v};
}

std::int32_t scaledValue(std::int32_t value, std::int32_t reference, std::int32_t first)
{
    // Taken in double, so value * reference cannot overflow 32 bits: 300 * 200 / 150 gives 400,
    // and 5 * 1 / 2 = 2.5 rounds to 2.
    const double quotient
        = static_cast<double>(value) * static_cast<double>(reference) / static_cast<double>(first);
    return clampToWord(roundHalfEven(quotient));
}

QList<std::int32_t> rescaled(const QList<std::int32_t> &pairs, std::int32_t referenceOn,
                             std::int32_t referenceOff)
{
    QList<std::int32_t> result = pairs;
    // Fewer than two words returns the copy unchanged.
    if (pairs.size() < 2)
        return result;
    // Both first values are taken before the first pair itself is changed.
    const std::int32_t firstOn = pairs.at(0);
    const std::int32_t firstOff = pairs.at(1);
    // For [100, 80, 50, 40] with reference 200 and 60 the result is [200, 60, 100, 30]. A trailing
    // odd word is left as it is.
    for (int i = 0; i + 1 < result.size(); i += 2) {
        // A zero first value would divide by zero, so that column keeps its values.
        if (firstOn != 0)
            result[i] = scaledValue(result.at(i), referenceOn, firstOn);
        if (firstOff != 0)
            result[i + 1] = scaledValue(result.at(i + 1), referenceOff, firstOff);
    }
    return result;
}

QList<QPair<int, std::int32_t>> rescaleOf(const RadioImage &image, const RescaleTable &table)
{
    QList<std::int32_t> pairs;
    // Reads the table's 30 words; the reference pair is referenceWord and the word after it.
    for (int w = table.firstWord; w < table.firstWord + 2 * AsqRows; ++w)
        pairs.append(image.ReadImageWord(w));
    const QList<std::int32_t> result = rescaled(pairs, image.ReadImageWord(table.referenceWord),
                                                image.ReadImageWord(table.referenceWord + 1));
    // Every word of the table is listed with its value, changed or not.
    QList<QPair<int, std::int32_t>> words;
    for (int i = 0; i < result.size(); ++i)
        words.append({table.firstWord + i, result.at(i)});
    return words;
}


} // namespace SquelchTable
