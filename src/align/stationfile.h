#pragma once

#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What a test station keeps about its instruments, in a small JSON file that the station's
// quality system looks after:
//   {"station": "Bench 2",
//    "instruments": [{"idn": "Norvane,SimMeter", "calibration_due": "2027-06-30",
//                     "certificate": "CAL-2291"}]}
// An instrument is the entry whose "idn" begins its answer to *IDN? (the longest such entry;
// letter case aside): the answer goes on with a serial number and a firmware version that the
// file need not repeat.
struct StationInstrument
{
    QString idn;
    QDate calibrationDue;
    QString certificate;
};

class StationFile
{
    Q_DECLARE_TR_FUNCTIONS(StationFile)

public:
    QString station;
    QList<StationInstrument> instruments;

    // Empty with *error set when the file cannot be read or is not such a file.
    static std::optional<StationFile> load(const QString &path, QString *error);
    static std::optional<StationFile> parse(const QByteArray &json, QString *error);

    // Null when the file lists no such instrument.
    const StationInstrument *instrumentFor(const QString &identity) const;
};
