/*
 * Builds once, in a fixed order, the list of every tune-data value with its word, the range a
 * refresh shows, the range an edit is clamped to, whether it is a transmit word and a
 * language-free name. all() keeps the list in a function-local static; byName() finds a value
 * through a hash built on its first call, find() searches the list by group and index. The
 * caption, accessible-name and control-name functions derive their text from a value's group and
 * index, taking band and power parts from bandOfRow() and powerOfRow(). Texts are only marked with
 * QT_TRANSLATE_NOOP here and translated when asked for, so they follow the translator installed at
 * that moment.
 */
#include "tunevaluetable.h"

#include "imagemap.h"

#include <QCoreApplication>
#include <QHash>

namespace TuneValues {

namespace {

// The context every marked string here uses; translate() finds a translation only under the
// context it was extracted with.
const char *const Context = "TuneValues";

// Indexed by bandOfRow(): 0 low, 1 mid, 2 high.
const char *const BandParts[] = {
    QT_TRANSLATE_NOOP("TuneValues", "Low Band"),
    QT_TRANSLATE_NOOP("TuneValues", "Mid Band"),
    QT_TRANSLATE_NOOP("TuneValues", "High Band"),
};
// The high level is written with an ideographic space, as the radio's own panel has it.
const char *const PowerParts[] = {
    QT_TRANSLATE_NOOP("TuneValues", "Low Power"),
    QT_TRANSLATE_NOOP("TuneValues", "Mid Power"),
    QT_TRANSLATE_NOOP("TuneValues", "High　Power"),
};
// Indexed by the Sq group's index 0..2.
const char *const SqCaptions[] = {
    QT_TRANSLATE_NOOP("TuneValues", "Low Band SQ"),
    QT_TRANSLATE_NOOP("TuneValues", "Mid Band SQ"),
    QT_TRANSLATE_NOOP("TuneValues", "High Band SQ"),
};
// Indexed by the TxBPS group's index 0..2.
const char *const BpsCaptions[] = {
    QT_TRANSLATE_NOOP("TuneValues", "Low Band BPS"),
    QT_TRANSLATE_NOOP("TuneValues", "Mid Band BPS"),
    QT_TRANSLATE_NOOP("TuneValues", "High Band BPS"),
};
// Indexed by the Volume group's index, in the same order as VolumeKeys.
const char *const VolumeCaptions[] = {
    QT_TRANSLATE_NOOP("TuneValues", "AM Volume"),  QT_TRANSLATE_NOOP("TuneValues", "FM Volume"),
    QT_TRANSLATE_NOOP("TuneValues", "PA Volume"),  QT_TRANSLATE_NOOP("TuneValues", "TB Volume"),
    QT_TRANSLATE_NOOP("TuneValues", "USB Volume"), QT_TRANSLATE_NOOP("TuneValues", "LSB Volume"),
};
// Indexed by the Mic group's index, in the same order as MicKeys.
const char *const MicCaptions[] = {
    QT_TRANSLATE_NOOP("TuneValues", "FM Mic Deviation"),
    QT_TRANSLATE_NOOP("TuneValues", "AM Mic Deviation"),
    QT_TRANSLATE_NOOP("TuneValues", "USB Mic Deviation"),
    QT_TRANSLATE_NOOP("TuneValues", "LSB Mic Deviation"),
    QT_TRANSLATE_NOOP("TuneValues", "PA Mic Deviation"),
};
const char *const FreqAdjustCaption = QT_TRANSLATE_NOOP("TuneValues", "Frequency Adjust");
// The same for every deviation row; accessibleName() puts the transmit row in front of it.
const char *const DeviationCaption = QT_TRANSLATE_NOOP("TuneValues", "Tx Deviation");
//: Accessible name of a transmit row: mode, band part, power part
const char *const RowNamePattern = QT_TRANSLATE_NOOP("TuneValues", "%1 %2 %3");
//: Accessible name of a deviation row: its transmit row, then "Tx Deviation"
const char *const DeviationNamePattern = QT_TRANSLATE_NOOP("TuneValues", "%1 %2");
// Indexed by the Mode's value: FM, AM, USB, LSB.
const char *const FrameCaptions[] = {
    QT_TRANSLATE_NOOP("TuneValues", "FM Setting"),
    QT_TRANSLATE_NOOP("TuneValues", "AM Setting"),
    QT_TRANSLATE_NOOP("TuneValues", "USB Setting"),
    QT_TRANSLATE_NOOP("TuneValues", "LSB Setting"),
};

// Never translated: the first squelch level's pair and the FM table's first pair.
const char *const LevelCaptions[] = {"SQ1 On:", "SQ1 Off:", "ASQ1 On:", "ASQ1 Off:"};
// Matched by index k with LevelCaptions and LevelNames: k 0 and 1 are the squelch levels' first
// pair, k 2 and 3 the FM table's.
const int LevelWords[] = {ImageMap::SquelchLevelsFirstWord, ImageMap::SquelchLevelsFirstWord + 1,
                          ImageMap::FmTableFirstWord, ImageMap::FmTableFirstWord + 1};
const char *const LevelNames[]
    = {"level.sq1-on", "level.sq1-off", "level.asq1-on", "level.asq1-off"};

// Indexed by row / RowsPerMode, in the order of the Mode enum.
const char *const ModeKeys[] = {"fm", "am", "usb", "lsb"};
// Serves for the band part and the power part of a row name alike, as both run low, mid, high; the
// BPS and SQ names take it by position.
const char *const BandKeys[] = {"low", "mid", "high"};
const char *const VolumeKeys[] = {"am", "fm", "pa", "tb", "usb", "lsb"};
const char *const MicKeys[] = {"fm", "am", "usb", "lsb", "pa"};

QString translated(const char *text)
{
    return QCoreApplication::translate(Context, text);
}

// A row's deviation is the word right after its power word.
int powerWord(int row)
{
    return ImageMap::txPowerWord(row);
}

// The order of the adds is the order all() gives and find() searches in.
QList<Value> buildTable()
{
    QList<Value> table;
    auto add = [&table](Group group, int index, int word, int shownLow, int shownHigh, int editLow,
                        int editHigh, bool transmit, const QString &name) {
        Value v;
        v.group = group;
        v.index = index;
        v.wordAddress = word;
        v.shownLow = shownLow;
        v.shownHigh = shownHigh;
        v.editLow = editLow;
        v.editHigh = editHigh;
        // The table states it and the map decides it: the two must never part.
        Q_ASSERT(transmit == ImageMap::isTransmitWord(word));
        // The transmit flag is taken from the map; the argument is only compared with it in a
        // debug build.
        v.transmit = ImageMap::isTransmitWord(word);
        v.name = name;
        table.append(v);
    };

    // Shown and edited alike within -300..300.
    add(Group::FreqAdjust, 0, ImageMap::FreqAdjustWord, -300, 300, -300, 300, true,
        QStringLiteral("freq-adjust"));
    for (int i = 0; i < TxRowCount; ++i) {
        // Row 13 is mode 13 / 9 = 1 "am", band (13 / 3) % 3 = 1 "mid", power 13 % 3 = 1 "mid", so
        // its words are named "am.mid.mid.power" and "am.mid.mid.deviation".
        const QString row = QStringLiteral("%1.%2.%3.")
                                .arg(QLatin1String(ModeKeys[i / RowsPerMode]),
                                     QLatin1String(BandKeys[bandOfRow(i)]),
                                     QLatin1String(BandKeys[powerOfRow(i)]));
        add(Group::TxPower, i, powerWord(i), 0, 100, 0, 100, true, row + QStringLiteral("power"));
        // The FM deviations reach further than every other value.
        const int high = i < RowsPerMode ? 255 : 100;
        add(Group::TxDeviation, i, powerWord(i) + 1, 0, high, 0, high, true,
            row + QStringLiteral("deviation"));
    }
    // Shown only within 10..100, edited within 0..100, so shows() turns a stored 5 into 0 on a
    // refresh.
    for (int j = 0; j < ImageMap::DataRates.size(); ++j) {
        // A refresh shows a rate below 10 as 0, though an edit may store it.
        add(Group::TxBPS, j, ImageMap::DataRates.first + j, 10, 100, 0, 100, true,
            QStringLiteral("bps.") + QLatin1String(BandKeys[j]));
    }
    for (int j = 0; j < ImageMap::Squelch.size(); ++j)
        add(Group::Sq, j, ImageMap::Squelch.first + j, 0, 100, 0, 100, false,
            QStringLiteral("sq.") + QLatin1String(BandKeys[j]));
    const int lowVolumes = ImageMap::VolumesLow.size();
    // The index runs on without a break from the low volume words into the high ones, which sit at
    // an address of their own.
    for (int j = 0; j < lowVolumes + ImageMap::VolumesHigh.size(); ++j)
        add(Group::Volume, j,
            j < lowVolumes ? ImageMap::VolumesLow.first + j
                           : ImageMap::VolumesHigh.first + (j - lowVolumes),
            0, 100, 0, 100, false, QStringLiteral("volume.") + QLatin1String(VolumeKeys[j]));
    // j 0..3, the FM, AM, USB and LSB microphones, are transmit words; the PA microphone is not.
    for (int j = 0; j < ImageMap::Mics.size(); ++j)
        add(Group::Mic, j, ImageMap::Mics.first + j, 0, 100, 0, 100, j <= 3,
            QStringLiteral("mic.") + QLatin1String(MicKeys[j]));
    for (int k = 0; k < 4; ++k) {
        add(Group::SqLevel, k, LevelWords[k], 0, 100, 0, 100, false,
            QString::fromLatin1(LevelNames[k]));
        // The levels are shown only, so editable is cleared on the value just appended.
        table.last().editable = false;
    }
    return table;
}

} // namespace

const QList<Value> &all()
{
    // Built on the first call; every pointer byName() and find() hand out points into this list
    // and stays valid.
    static const QList<Value> table = buildTable();
    return table;
}

const Value *byName(const QString &name)
{
    // Maps each name to its position in the list; if two values shared a name the later one would
    // win.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        for (int i = 0; i < all().size(); ++i)
            h.insert(all().at(i).name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.constEnd() ? nullptr : &all().at(*it);
}

// Linear search; the first value of that group and index is returned.
const Value *find(Group group, int index)
{
    for (const Value &v : all()) {
        if (v.group == group && v.index == index)
            return &v;
    }
    return nullptr;
}

Mode modeOfRow(int txRow)
{
    // Rows 0..8 are FM, 9..17 AM, 18..26 USB, 27..35 LSB: row 20 gives 2, USB.
    return static_cast<Mode>(txRow / RowsPerMode);
}

int bandOfRow(int txRow)
{
    // Within a mode the rows go in threes by band: row 13 gives 4 % 3 = 1, mid.
    return (txRow / 3) % 3;
}

int powerOfRow(int txRow)
{
    // Power changes fastest: row 13 gives 1, mid.
    return txRow % 3;
}

// TxPower index 3 with kind "Text" gives "TextTxPower(3)".
QString controlName(const Value &value, const char *kind)
{
    const QString k = QString::fromLatin1(kind);
    switch (value.group) {
    case Group::FreqAdjust:
        return k + QStringLiteral("FreqAdjust");
    case Group::TxPower:
        return k + QStringLiteral("TxPower(%1)").arg(value.index);
    case Group::TxDeviation:
        return k + QStringLiteral("TxDeviation(%1)").arg(value.index);
    case Group::TxBPS:
        return k + QStringLiteral("TxBPS(%1)").arg(value.index);
    case Group::Sq:
        return k + QStringLiteral("Sq(%1)").arg(value.index);
    case Group::Volume:
        return k + QStringLiteral("Volume(%1)").arg(value.index);
    case Group::Mic:
        return k + QStringLiteral("Mic(%1)").arg(value.index);
    case Group::SqLevel:
        // A level's label reads "LabelSqLevel(k)"; its other controls use FSq(0), FSq(1) for k 0
        // and 1 and ASq(0), ASq(1) for k 2 and 3.
        if (k == QStringLiteral("Label"))
            return k + QStringLiteral("SqLevel(%1)").arg(value.index);
        // SQ1 is the FM table, ASQ1 the AM table.
        return k
               + (value.index < 2 ? QStringLiteral("FSq(%1)") : QStringLiteral("ASq(%1)"))
                     .arg(value.index % 2);
    }
    return {};
}

// Not translated, so the form compares a tab's text with it to tell which mode the tab shows.
QString tabCaption(Mode mode)
{
    switch (mode) {
    case Mode::FM:
        return QStringLiteral("FM选项");
    case Mode::AM:
        return QStringLiteral("AM选项");
    case Mode::USB:
        return QStringLiteral("USB选项");
    case Mode::LSB:
        return QStringLiteral("LSB选项");
    }
    return {};
}

QString txTimeCaption()
{
    // Its context is the same as Context's.
    return QCoreApplication::translate("TuneValues", "Tx Time(S)");
}

QString modeName(Mode mode)
{
    // Indexed by the Mode's value, so it must keep the enum's order.
    static const char *const names[] = {"FM", "AM", "USB", "LSB"};
    return QString::fromLatin1(names[static_cast<int>(mode)]);
}

QString frameCaption(Mode mode)
{
    return translated(FrameCaptions[static_cast<int>(mode)]);
}

QString caption(const Value &value)
{
    switch (value.group) {
    case Group::FreqAdjust:
        return translated(FreqAdjustCaption);
    case Group::TxPower:
        return translated(BandParts[bandOfRow(value.index)])
               + translated(PowerParts[powerOfRow(value.index)]);
    case Group::TxDeviation:
        return translated(DeviationCaption);
    case Group::TxBPS:
        return translated(BpsCaptions[value.index]);
    case Group::Sq:
        return translated(SqCaptions[value.index]);
    case Group::Volume:
        return translated(VolumeCaptions[value.index]);
    case Group::Mic:
        return translated(MicCaptions[value.index]);
    case Group::SqLevel:
        // The level captions are never translated.
        return QString::fromLatin1(LevelCaptions[value.index]);
    }
    return {};
}

QString accessibleName(const Value &value)
{
    auto rowName = [](int row) {
        // The panel runs band and power together; spoken, they need the space between them.
        QString power = translated(PowerParts[powerOfRow(row)]);
        power.replace(QChar(0x3000), QLatin1Char(' '));
        // Row 10 reads "AM Low Band Mid Power"; its deviation row reads "AM Low Band Mid Power Tx
        // Deviation".
        return translated(RowNamePattern)
            .arg(modeName(modeOfRow(row)), translated(BandParts[bandOfRow(row)]), power);
    };
    switch (value.group) {
    case Group::TxPower:
        return rowName(value.index);
    case Group::TxDeviation:
        return translated(DeviationNamePattern).arg(rowName(value.index), caption(value));
    case Group::SqLevel: {
        QString text = caption(value);
        // "SQ1 On:" becomes "SQ1 On".
        text.chop(1); // the colon
        return text;
    }
    default:
        return caption(value);
    }
}

} // namespace TuneValues
