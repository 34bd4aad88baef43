/*
 * Reads a station's instrument list from a JSON file of at most 1 MiB, keeping the station name
 * and, for each entry, an identity prefix, a calibration due date and a certificate. load() only
 * reads the bytes and leaves every check to parse(), which refuses the whole file at its first bad
 * entry. instrumentFor() then matches an instrument's identity answer against the listed prefixes.
 */
#include "stationfile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

std::optional<StationFile> StationFile::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return std::nullopt;
    }
    // A station file is a few lines; a large file is not one.
    constexpr qint64 MaxBytes = 1024 * 1024;
    // One byte past the limit is asked for so that an oversize file shows up as MaxBytes + 1 bytes
    // without reading the rest; a file of exactly 1048576 bytes still passes.
    const QByteArray json = file.read(MaxBytes + 1);
    if (json.size() > MaxBytes) {
        *error = tr("The file is too large to be a station file.");
        return std::nullopt;
    }
    return parse(json, error);
}

std::optional<StationFile> StationFile::parse(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Both a syntax error and a root that is a JSON array or plain value get the same message.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = tr("This is not a station file (JSON with \"instruments\").");
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    StationFile result;
    // The station name is optional: a missing or non-string value gives an empty name.
    result.station = root.value(QStringLiteral("station")).toString().trimmed();
    const QJsonValue list = root.value(QStringLiteral("instruments"));
    if (!list.isArray()) {
        *error = tr("This is not a station file (JSON with \"instruments\").");
        return std::nullopt;
    }
    const QJsonArray entries = list.toArray();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // An entry that is not an object reads as an empty object and so fails the idn check
        // below.
        const QJsonObject entry = entries.at(i).toObject();
        StationInstrument instrument;
        instrument.idn = entry.value(QStringLiteral("idn")).toString().trimmed();
        const QString due = entry.value(QStringLiteral("calibration_due")).toString();
        instrument.calibrationDue = QDate::fromString(due, Qt::ISODate);
        instrument.certificate = entry.value(QStringLiteral("certificate")).toString().trimmed();
        // The number in the message counts from 1, so the third entry is reported as Instrument 3;
        // one bad entry rejects the whole file.
        if (instrument.idn.isEmpty() || !instrument.calibrationDue.isValid()) {
            *error = tr("Instrument %1 of the station file needs an \"idn\" and a "
                        "\"calibration_due\" date such as 2027-06-30.")
                         .arg(i + 1);
            return std::nullopt;
        }
        result.instruments.append(instrument);
    }
    return result;
}

const StationInstrument *StationFile::instrumentFor(const QString &identity) const
{
    const StationInstrument *best = nullptr;
    for (const StationInstrument &instrument : instruments) {
        // A match replaces the current one only with a strictly longer prefix: with "Sim" and
        // "Sim,Meter" listed, the identity "sim,meter,42,1.0" picks "Sim,Meter"; of two equal
        // prefixes the one listed first stays.
        if (identity.trimmed().startsWith(instrument.idn, Qt::CaseInsensitive)
            && (!best || instrument.idn.size() > best->idn.size()))
            best = &instrument;
    }
    return best;
}
