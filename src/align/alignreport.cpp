/*
 * Writes the record of an alignment run in one of four formats chosen by the file's suffix:
 * indented JSON, JUnit XML, HTML with embedded PNG charts, or an A4 PDF laid out from that same
 * HTML. write() picks the format, refuses HTML and PDF without a QGuiApplication, and writes
 * through QSaveFile so the target is replaced only on commit. toHtml() takes a chartSource
 * callback that maps a step index to an image source: the HTML path returns base64 data URLs of
 * chart(), while the PDF path first registers chart images as document resources named "chart:i".
 * paintChart() draws each step's tries, fitted line, limit band and target.
 */
#include "alignreport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

// A class only to carry tr() with the AlignReport translation context for the free functions of
// this file.
class Texts
{
    Q_DECLARE_TR_FUNCTIONS(AlignReport)

public:
    // The run's outcome in the current language, for people; outcomeKey gives the fixed keys for
    // machine-read formats. An enum value not listed gives an empty string.
    static QString runOutcome(AlignRunResult::Outcome outcome)
    {
        switch (outcome) {
        case AlignRunResult::Outcome::Running:
            return tr("running");
        case AlignRunResult::Outcome::Passed:
            return tr("every step passed");
        case AlignRunResult::Outcome::Outside:
            return tr("some step outside its limits");
        case AlignRunResult::Outcome::InstrumentFault:
            return tr("instrument fault");
        case AlignRunResult::Outcome::NoAnswer:
            return tr("the radio did not answer");
        case AlignRunResult::Outcome::PortFault:
            return tr("the radio's port failed");
        case AlignRunResult::Outcome::Stopped:
            return tr("stopped");
        }
        return {};
    }
};

// Pixel size of a step chart and the width and height the HTML gives it; the PDF draws at twice
// this with device pixel ratio 2, so it lays out at the same size.
const QSize ChartSize(480, 200);

QJsonValue optionalNumber(const std::optional<double> &v)
{
    // JSON null for an absent reading or temperature, so a missing value is told apart from 0.
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

QString number(double v)
{
    // Six significant digits: 12.3456789 gives "12.3457", and very small values switch to exponent
    // form.
    return QString::number(v, 'g', 6);
}

// With the offset from UTC, so a record read elsewhere keeps its moment; empty when unknown.
QString isoTime(const QDateTime &t)
{
    // An invalid time gives an empty string, which JSON and XML then carry as "".
    if (!t.isValid())
        return {};
    // Converting to its own offset turns a local time into a fixed-offset one, so the ISO text
    // carries the offset, for example +02:00, instead of leaving the zone out.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString reading(const std::optional<double> &v, const QString &unit)
{
    // "-" for a missing reading; trimmed() drops the trailing space when the unit is empty, so 3.5
    // with no unit gives "3.5".
    return v ? QStringLiteral("%1 %2").arg(number(*v), unit).trimmed() : QStringLiteral("-");
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

} // namespace

namespace AlignReport {

std::optional<Format> formatFor(const QString &path)
{
    // Chosen by suffix alone, case-insensitively: "Run.HTM" is HTML, and ".xml" is taken as JUnit;
    // any other suffix, or none, gives no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("json"))
        return Format::Json;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return Format::Html;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    if (suffix == QLatin1String("xml"))
        return Format::JUnit;
    return std::nullopt;
}

QString outcomeKey(AlignRunResult::Outcome outcome)
{
    // Fixed, untranslated keys, unlike outcomeText, so JSON and JUnit records read the same
    // whatever the language.
    switch (outcome) {
    case AlignRunResult::Outcome::Running:
        return QStringLiteral("running");
    case AlignRunResult::Outcome::Passed:
        return QStringLiteral("passed");
    case AlignRunResult::Outcome::Outside:
        return QStringLiteral("outside");
    case AlignRunResult::Outcome::InstrumentFault:
        return QStringLiteral("instrument-fault");
    case AlignRunResult::Outcome::NoAnswer:
        return QStringLiteral("no-answer");
    case AlignRunResult::Outcome::PortFault:
        return QStringLiteral("port-fault");
    case AlignRunResult::Outcome::Stopped:
        return QStringLiteral("stopped");
    }
    return {};
}

QString outcomeText(AlignRunResult::Outcome outcome)
{
    return Texts::runOutcome(outcome);
}

// One object per step with its limits, old and new values and readings and every try; the run's
// calibration date and temperature become null when unknown, while text fields stay strings,
// possibly empty.
QJsonDocument toJson(const AlignRunResult &result)
{
    QJsonArray steps;
    for (const AlignStepResult &s : result.steps) {
        QJsonArray tries;
        for (const AlignTry &t : s.tries)
            tries.append(QJsonObject{{QStringLiteral("value"), t.value},
                                     {QStringLiteral("reading"), t.reading},
                                     {QStringLiteral("at"), isoTime(t.at)}});
        steps.append(QJsonObject{
            {QStringLiteral("name"), s.step.value.name},
            {QStringLiteral("word"), s.step.value.word},
            {QStringLiteral("target"), s.step.target},
            {QStringLiteral("low"), s.step.low},
            {QStringLiteral("high"), s.step.high},
            {QStringLiteral("unit"), s.step.unit},
            {QStringLiteral("old_value"), s.oldValue},
            {QStringLiteral("new_value"), s.newValue},
            {QStringLiteral("old_reading"), optionalNumber(s.oldReading)},
            {QStringLiteral("new_reading"), optionalNumber(s.newReading)},
            {QStringLiteral("tries"), tries},
            {QStringLiteral("result"), AlignStepResult::outcomeKey(s.outcome)},
            {QStringLiteral("reason"), s.why},
        });
    }
    // The run's result uses outcomeKey, and each step's result AlignStepResult::outcomeKey, never
    // the translated text.
    return QJsonDocument(QJsonObject{
        {QStringLiteral("report_id"), result.reportId},
        {QStringLiteral("software"), result.software},
        {QStringLiteral("dut_id"), result.dutId},
        {QStringLiteral("operator"), result.operatorName},
        {QStringLiteral("station"), result.station},
        {QStringLiteral("procedure"), result.procedureName},
        {QStringLiteral("procedure_file"), result.procedureFile},
        {QStringLiteral("procedure_sha256"), result.procedureSha256},
        {QStringLiteral("instrument"), result.instrument},
        {QStringLiteral("instrument_idn"), result.instrumentIdentity},
        {QStringLiteral("instrument_calibration_due"),
         result.calibrationDue.isValid()
             ? QJsonValue(result.calibrationDue.toString(Qt::ISODate))
             : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("instrument_certificate"), result.calibrationCertificate},
        {QStringLiteral("temperature_c"), optionalNumber(result.temperatureC)},
        {QStringLiteral("started"), isoTime(result.started)},
        {QStringLiteral("finished"), isoTime(result.finished)},
        {QStringLiteral("result"), outcomeKey(result.outcome)},
        {QStringLiteral("reason"), result.why},
        {QStringLiteral("written"), result.written},
        {QStringLiteral("restored"), result.restored},
        {QStringLiteral("backup"), result.backupPath},
        {QStringLiteral("steps"), steps},
    });
}

QByteArray toJUnit(const AlignRunResult &result)
{
    // Outside counts as a failure, instrument and radio faults as errors, and waiting, stopped or
    // skipped steps as skipped; Passed and Running count as passes. The same counts go on both the
    // testsuites and the testsuite element.
    int failures = 0;
    int errors = 0;
    int skipped = 0;
    for (const AlignStepResult &s : result.steps) {
        switch (s.outcome) {
        case AlignStepResult::Outcome::Passed:
        case AlignStepResult::Outcome::Running:
            break;
        case AlignStepResult::Outcome::Outside:
            ++failures;
            break;
        case AlignStepResult::Outcome::InstrumentFault:
        case AlignStepResult::Outcome::RadioFault:
            ++errors;
            break;
        case AlignStepResult::Outcome::Waiting:
        case AlignStepResult::Outcome::Stopped:
        case AlignStepResult::Outcome::Skipped:
            ++skipped;
            break;
        }
    }
    // tests counts every step whatever its outcome, so the passes are tests minus failures, errors
    // and skipped.
    const QString tests = QString::number(result.steps.size());
    // Seconds with three decimals, for example 83456 ms gives "83.456"; clamped at 0 so a finish
    // stamped before the start gives 0.000, not a negative time.
    const QString seconds = QString::number(
        std::max<qint64>(0, result.started.msecsTo(result.finished)) / 1000.0, 'f', 3);

    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("testsuites"));
    w.writeAttribute(QStringLiteral("name"), result.software);
    w.writeAttribute(QStringLiteral("tests"), tests);
    w.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    w.writeAttribute(QStringLiteral("errors"), QString::number(errors));
    w.writeAttribute(QStringLiteral("skipped"), QString::number(skipped));
    w.writeAttribute(QStringLiteral("time"), seconds);
    w.writeStartElement(QStringLiteral("testsuite"));
    w.writeAttribute(QStringLiteral("name"), result.procedureName);
    w.writeAttribute(QStringLiteral("id"), result.reportId);
    w.writeAttribute(QStringLiteral("tests"), tests);
    w.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    w.writeAttribute(QStringLiteral("errors"), QString::number(errors));
    w.writeAttribute(QStringLiteral("skipped"), QString::number(skipped));
    w.writeAttribute(QStringLiteral("timestamp"), isoTime(result.started));
    w.writeAttribute(QStringLiteral("time"), seconds);
    w.writeStartElement(QStringLiteral("properties"));
    // The run's metadata as name/value properties, since JUnit has no fields of its own for them;
    // unknown values are written as empty strings, and so is an invalid calibration date.
    const QList<std::pair<const char *, QString>> properties{
        {"report_id", result.reportId},
        {"software", result.software},
        {"dut_id", result.dutId},
        {"operator", result.operatorName},
        {"station", result.station},
        {"procedure_file", result.procedureFile},
        {"procedure_sha256", result.procedureSha256},
        {"instrument", result.instrument},
        {"instrument_idn", result.instrumentIdentity},
        {"instrument_calibration_due", result.calibrationDue.toString(Qt::ISODate)},
        {"instrument_certificate", result.calibrationCertificate},
        {"temperature_c", result.temperatureC ? number(*result.temperatureC) : QString()},
        {"finished", isoTime(result.finished)},
        {"result", outcomeKey(result.outcome)},
        {"written", result.written ? QStringLiteral("true") : QStringLiteral("false")},
        {"restored", result.restored ? QStringLiteral("true") : QStringLiteral("false")},
    };
    for (const auto &[name, value] : properties) {
        w.writeEmptyElement(QStringLiteral("property"));
        w.writeAttribute(QStringLiteral("name"), QLatin1String(name));
        w.writeAttribute(QStringLiteral("value"), value);
    }
    w.writeEndElement(); // properties
    for (int i = 0; i < result.steps.size(); ++i) {
        const AlignStepResult &s = result.steps.at(i);
        w.writeStartElement(QStringLiteral("testcase"));
        w.writeAttribute(QStringLiteral("classname"), result.procedureName);
        // Numbered from 1 so two steps on the same value still get distinct test names.
        w.writeAttribute(QStringLiteral("name"),
                         QStringLiteral("%1 %2").arg(i + 1).arg(s.step.value.name));
        const QString key = AlignStepResult::outcomeKey(s.outcome);
        // Mirrors the counting switch above; the two must change together or the counts on the
        // suite will disagree with the failure, error and skipped elements.
        switch (s.outcome) {
        case AlignStepResult::Outcome::Passed:
        case AlignStepResult::Outcome::Running:
            break;
        case AlignStepResult::Outcome::Outside:
            w.writeStartElement(QStringLiteral("failure"));
            w.writeAttribute(QStringLiteral("type"), key);
            w.writeAttribute(QStringLiteral("message"), s.why);
            w.writeEndElement();
            break;
        case AlignStepResult::Outcome::InstrumentFault:
        case AlignStepResult::Outcome::RadioFault:
            w.writeStartElement(QStringLiteral("error"));
            w.writeAttribute(QStringLiteral("type"), key);
            w.writeAttribute(QStringLiteral("message"), s.why);
            w.writeEndElement();
            break;
        case AlignStepResult::Outcome::Waiting:
        case AlignStepResult::Outcome::Stopped:
        case AlignStepResult::Outcome::Skipped:
            // A skipped element carries the outcome key as its message, so waiting, stopped and
            // skipped steps stay distinguishable.
            w.writeEmptyElement(QStringLiteral("skipped"));
            w.writeAttribute(QStringLiteral("message"), key);
            break;
        }
        // The step's record for whoever reads the log: limits, values and every try.
        QString out
            = QStringLiteral("limits %1 to %2 %3, target %4\nvalue %5 -> %6\n")
                  .arg(number(s.step.low), number(s.step.high), s.step.unit, number(s.step.target))
                  .arg(s.oldValue)
                  .arg(s.newValue);
        // One line per try, numbered from 1, with the reading in the step's unit and the time as
        // ISO text.
        for (int t = 0; t < s.tries.size(); ++t)
            out += QStringLiteral("try %1: value %2, reading %3, at %4\n")
                       .arg(t + 1)
                       .arg(s.tries.at(t).value)
                       .arg(reading(s.tries.at(t).reading, s.step.unit), isoTime(s.tries.at(t).at));
        w.writeTextElement(QStringLiteral("system-out"), out);
        w.writeEndElement(); // testcase
    }
    w.writeEndElement(); // testsuite
    w.writeEndElement(); // testsuites
    w.writeEndDocument();
    return xml;
}

// The least-squares line through the tries, reading = a + b * value; none unless two values
// differ.
std::optional<std::pair<double, double>> fittedLine(const QList<AlignTry> &tries)
{
    // Ordinary least squares from the sums: slope b = (n·Σxy − Σx·Σy) / d with d = n·Σx² − (Σx)²,
    // intercept a = Σy/n − b·Σx/n. For tries (10, 1.0) and (20, 3.0): n=2, Σx=30, Σy=4, Σx²=500,
    // Σxy=70, d=1000−900=100, b=(140−120)/100=0.2, a=2−3=−1.
    const double n = tries.size();
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const AlignTry &t : tries) {
        sx += t.value;
        sy += t.reading;
        // Squared in double because the value is an integer word and its square could overflow an
        // int.
        sxx += double(t.value) * t.value;
        sxy += t.value * t.reading;
    }
    const double d = n * sxx - sx * sx;
    // n < 2 covers no tries and a single try; d near zero means every try set the same value,
    // where the points stand in a vertical column and no slope exists.
    if (n < 2 || std::abs(d) < 1e-12)
        return std::nullopt;
    const double b = (n * sxy - sx * sy) / d;
    return std::pair(sy / n - b * sx / n, b);
}

// Reading against value: the tries as points (the one kept in red), the line fitted through them,
// the band of the limits, the target, and both axes with their numbers and units.
void paintChart(QPainter &painter, const QRectF &area, const AlignStepResult &step)
{
    // Saved here and restored at the end so the caller's painter comes back with its own state,
    // including render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, Qt::white);
    const QFontMetricsF metrics(painter.font());
    const double margin = metrics.height() * 0.6;
    const QString unit = step.step.unit;
    // The left strip is wide enough for "-0000.00 " plus the unit in this font, so the axis
    // numbers drawn right-aligned there fit.
    const double left = area.left()
                        + metrics.horizontalAdvance(QStringLiteral("-0000.00 ") + unit)
                        + margin;
    // The plot leaves two text rows below it: the values tried and the axis caption.
    const QRectF plot(left, area.top() + margin, area.right() - margin - left,
                      area.height() - 2 * margin - 2 * metrics.height());

    // The vertical range always takes in the limits and the target, then every reading; the
    // horizontal range spans the values tried, starting from the first try's value, or 0 when
    // there are none.
    double lo = std::min(step.step.low, step.step.target);
    double hi = std::max(step.step.high, step.step.target);
    double first = step.tries.isEmpty() ? 0 : step.tries.first().value;
    double last = first;
    for (const AlignTry &t : step.tries) {
        lo = std::min(lo, t.reading);
        hi = std::max(hi, t.reading);
        first = std::min<double>(first, t.value);
        last = std::max<double>(last, t.value);
    }
    // A flat range would make y() divide by zero: widen it by 1 each way, so limits and readings
    // all at 5.0 give 4 to 6 before padding.
    if (hi - lo < 1e-9) {
        lo -= 1;
        hi += 1;
    }
    // Values are integers, so a span under 1 means one distinct value; widen to 1 on each side, so
    // only 37 tried gives 36 to 38 before the spread.
    if (last - first < 1) {
        first -= 1;
        last += 1;
    }
    // Pads the reading range by 8% and the value range by 6% on each side, so points on the
    // extremes do not sit on the frame.
    const double pad = (hi - lo) * 0.08;
    lo -= pad;
    hi += pad;
    const double spread = (last - first) * 0.06;
    first -= spread;
    last += spread;
    // Data-to-pixel maps; y is flipped because pixel rows grow downward.
    auto x = [&](double v) { return plot.left() + plot.width() * (v - first) / (last - first); };
    auto y = [&](double v) { return plot.bottom() - plot.height() * (v - lo) / (hi - lo); };

    // The pass band from low to high and the dashed target line are drawn before the frame and the
    // points, so those sit on top.
    painter.fillRect(
        QRectF(QPointF(plot.left(), y(step.step.high)), QPointF(plot.right(), y(step.step.low))),
        QColor(200, 235, 200));
    painter.setPen(QPen(QColor(0, 120, 0), 1, Qt::DashLine));
    painter.drawLine(QPointF(plot.left(), y(step.step.target)),
                     QPointF(plot.right(), y(step.step.target)));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(plot);
    const auto unitText = [&unit](double v) {
        return unit.isEmpty() ? number(v) : number(v) + QLatin1Char(' ') + unit;
    };
    // Labels the top and bottom of the padded range and the target, not the limits themselves.
    for (const double v : {hi, lo, step.step.target})
        painter.drawText(QRectF(area.left(), y(v) - metrics.height() / 2, left - area.left() - 4,
                                metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, unitText(v));
    // The values tried, under the axis, and what the axis is.
    QList<qint32> values;
    // Distinct values only, then sorted, so a value tried twice gets one label.
    for (const AlignTry &t : step.tries) {
        if (!values.contains(t.value))
            values.append(t.value);
    }
    double lastLabelRight = -1e9;
    std::sort(values.begin(), values.end());
    for (const qint32 v : values) {
        const QString text = QString::number(v);
        const double width = metrics.horizontalAdvance(text) + 4;
        // A label that would overlap the one drawn before it is left out; going in rising order, a
        // crowded cluster keeps its lowest value's label.
        if (x(v) - width / 2 < lastLabelRight)
            continue;
        painter.drawText(QRectF(x(v) - width / 2, plot.bottom() + 2, width, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, text);
        lastLabelRight = x(v) + width / 2;
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 2 + metrics.height(), plot.width(),
                            metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, Texts::tr("value set in the radio"));

    // Clipped to the plot, since the line drawn across the whole value range can leave it
    // vertically.
    if (const auto line = fittedLine(step.tries)) {
        painter.save();
        painter.setClipRect(plot);
        painter.setPen(QPen(QColor(150, 150, 150), 1, Qt::DashDotLine));
        painter.drawLine(QPointF(x(first), y(line->first + line->second * first)),
                         QPointF(x(last), y(line->first + line->second * last)));
        painter.restore();
    }
    for (const AlignTry &t : step.tries) {
        // Red marks the try whose value and reading both equal the step's new ones exactly; with
        // no new reading none is red, and identical repeated tries are all red.
        const bool chosen
            = step.newReading && t.value == step.newValue && t.reading == *step.newReading;
        painter.setPen(QPen(Qt::black, 0.5));
        painter.setBrush(chosen ? QColor(220, 40, 40) : QColor(30, 60, 160));
        painter.drawEllipse(QPointF(x(t.value), y(t.reading)), chosen ? 4.5 : 3, chosen ? 4.5 : 3);
    }
    painter.restore();
}

QImage chart(const AlignStepResult &step, const QSize &size)
{
    // A fresh white image of the given size; the PDF path asks for twice ChartSize.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), step);
    return image;
}

QString toHtml(const AlignRunResult &result, const std::function<QString(int)> &chartSource)
{
    // One page: the header with instrument, times and result, the record lines, a list of what did
    // not pass, a summary table, then per step a heading, chart and table of tries, and a
    // signature block. chartSource(i) gives the img src for step i and is called only for steps
    // with tries.
    QString h;
    h += QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title>"
                        "<style>table{border-collapse:collapse}td,th{border:1px solid #888;"
                        "padding:2px 6px}th{background:#eee}</style></head><body>")
             .arg(escaped(result.procedureName));
    h += QStringLiteral("<h1>%1</h1>").arg(escaped(result.procedureName));
    // The identity the instrument answered, when known, comes first, with the configured
    // instrument in brackets.
    const QString instrument
        = result.instrumentIdentity.isEmpty()
              ? result.instrument
              : QStringLiteral("%1 (%2)").arg(result.instrumentIdentity, result.instrument);
    // Times here are in the user's locale, unlike the ISO text of JSON and JUnit.
    h += QStringLiteral("<p>%1: %2<br>%3: %4<br>%5: %6<br>%7: <b>%8</b>")
             .arg(Texts::tr("Instrument"), escaped(instrument), Texts::tr("Started"),
                  QLocale().toString(result.started, QLocale::ShortFormat), Texts::tr("Finished"),
                  QLocale().toString(result.finished, QLocale::ShortFormat), Texts::tr("Result"),
                  escaped(Texts::runOutcome(result.outcome)));
    // Lines with an empty value are left out, so an unset operator adds no line; the certificate
    // shows only with a valid calibration date, and the SHA-256 only with a procedure file name.
    const std::pair<QString, QString> record[] = {
        {Texts::tr("Radio"), result.dutId},
        {Texts::tr("Operator"), result.operatorName},
        {Texts::tr("Station"), result.station},
        {Texts::tr("Instrument calibrated until"),
         result.calibrationDue.isValid()
             ? (result.calibrationCertificate.isEmpty()
                    ? result.calibrationDue.toString(Qt::ISODate)
                    : QStringLiteral("%1 (%2)").arg(result.calibrationDue.toString(Qt::ISODate),
                                                   result.calibrationCertificate))
             : QString()},
        {Texts::tr("Temperature"),
         result.temperatureC ? QStringLiteral("%1 °C").arg(number(*result.temperatureC))
                             : QString()},
        {Texts::tr("Software"), result.software},
        {Texts::tr("Procedure file"),
         result.procedureFile.isEmpty()
             ? QString()
             : QStringLiteral("%1 (SHA-256 %2)").arg(result.procedureFile, result.procedureSha256)},
        {Texts::tr("Report"), result.reportId},
    };
    for (const auto &[label, value] : record) {
        if (!value.isEmpty())
            h += QStringLiteral("<br>%1: %2").arg(label, escaped(value));
    }
    if (!result.why.isEmpty())
        h += QStringLiteral("<br>") + escaped(result.why);
    h += QStringLiteral("<br>%1</p>")
             .arg(result.written ? Texts::tr("The tune data were written to the radio.")
                                 : Texts::tr("Nothing was written to the radio."));

    // What did not pass comes first: that is what the reader of a record has to act on.
    QString failed;
    // Every step other than Passed is listed, including skipped, stopped and still running ones.
    for (int i = 0; i < result.steps.size(); ++i) {
        const AlignStepResult &s = result.steps.at(i);
        if (s.outcome == AlignStepResult::Outcome::Passed)
            continue;
        failed += QStringLiteral("<li>%1 %2: %3 &mdash; %4%5</li>")
                      .arg(Texts::tr("Step"))
                      .arg(i + 1)
                      .arg(escaped(s.step.value.name),
                           escaped(AlignStepResult::outcomeText(s.outcome)),
                           s.why.isEmpty() ? QString() : QStringLiteral(": ") + escaped(s.why));
    }
    if (!failed.isEmpty())
        h += QStringLiteral("<h2>%1</h2><ul>%2</ul>")
                 .arg(Texts::tr("Steps that did not pass"), failed);

    h += QStringLiteral("<table><tr><th>%1</th><th>%2</th><th>%3</th><th>%4</th><th>%5</th>"
                        "<th>%6</th><th>%7</th></tr>")
             .arg(Texts::tr("Value"), Texts::tr("Target"), Texts::tr("Limits"),
                  Texts::tr("Old value"), Texts::tr("New value"), Texts::tr("Reading"),
                  Texts::tr("Result"));
    for (const AlignStepResult &s : result.steps) {
        // Limits are plain numbers without the unit; old and new readings show "-" when absent.
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3 .. %4</td><td>%5</td><td>%6</td>"
                            "<td>%7 &rarr; %8</td><td>%9</td></tr>")
                 .arg(escaped(s.step.value.name), escaped(reading(s.step.target, s.step.unit)),
                      number(s.step.low), number(s.step.high), QString::number(s.oldValue),
                      QString::number(s.newValue), escaped(reading(s.oldReading, s.step.unit)),
                      escaped(reading(s.newReading, s.step.unit)),
                      escaped(AlignStepResult::outcomeText(s.outcome)));
    }
    h += QStringLiteral("</table>");

    for (int i = 0; i < result.steps.size(); ++i) {
        const AlignStepResult &s = result.steps.at(i);
        // Each step on a page of its own when printed: its heading stays with its chart.
        h += QStringLiteral("<h2 style=\"page-break-before:always\">%1 %2: %3</h2>")
                 .arg(Texts::tr("Step"))
                 .arg(i + 1)
                 .arg(escaped(s.step.value.name));
        if (!s.why.isEmpty())
            h += QStringLiteral("<p>%1</p>").arg(escaped(s.why));
        if (s.tries.isEmpty())
            continue;
        // width and height fix the shown size at ChartSize, so the PDF's double-size image lays
        // out like the HTML one.
        h += QStringLiteral("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>")
                 .arg(chartSource(i))
                 .arg(ChartSize.width())
                 .arg(ChartSize.height());
        h += QStringLiteral("<table><tr><th>%1</th><th>%2</th><th>%3</th><th>%4</th></tr>")
                 .arg(Texts::tr("Try"), Texts::tr("Value"), Texts::tr("Reading"),
                      Texts::tr("Time"));
        for (int t = 0; t < s.tries.size(); ++t)
            h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td></tr>")
                     .arg(t + 1)
                     .arg(s.tries.at(t).value)
                     .arg(escaped(reading(s.tries.at(t).reading, s.step.unit)),
                          escaped(isoTime(s.tries.at(t).at)));
        h += QStringLiteral("</table>");
    }
    // Signed on paper by whoever did the work and whoever checked it.
    h += QStringLiteral("<h2>%1</h2><table><tr><th></th><th>%2</th><th>%3</th><th>%4</th></tr>")
             .arg(Texts::tr("Signatures"), Texts::tr("Name"), Texts::tr("Date"),
                  Texts::tr("Signature"));
    // Empty cells of fixed width leave room to write by hand.
    for (const QString &role : {Texts::tr("Performed by"), Texts::tr("Checked by")})
        h += QStringLiteral("<tr><td>%1</td><td width=\"200\">&nbsp;</td><td width=\"120\">"
                            "&nbsp;</td><td width=\"200\">&nbsp;<br>&nbsp;</td></tr>")
                 .arg(role);
    h += QStringLiteral("</table></body></html>");
    return h;
}

namespace {

// Page by page, each with "Page X of Y" under it, so a printed record shows when a page is
// missing.
void printWithPageNumbers(QTextDocument &document, QPdfWriter &pdf)
{
    // The laid-out document is cut into slices one page tall: three text lines are kept from each
    // page for the footer, and slice p is drawn by shifting the painter up p page heights and
    // clipping to that slice.
    QPainter painter(&pdf);
    const QFontMetricsF metrics(document.defaultFont(), &pdf);
    const double footer = metrics.height() * 3;
    const QSizeF page(pdf.width(), pdf.height() - footer);
    // Margin and page size are both set before pageCount(), which counts pages with them in place.
    document.setDocumentMargin(metrics.height() * 2);
    document.setPageSize(page);
    const int pages = document.pageCount();
    for (int p = 0; p < pages; ++p) {
        if (p > 0)
            pdf.newPage();
        painter.save();
        painter.translate(0, -p * page.height());
        document.drawContents(&painter, QRectF(QPointF(0, p * page.height()), page));
        painter.restore();
        // The footer in the document's default font, centred in the strip left below each slice.
        painter.setFont(document.defaultFont());
        painter.drawText(QRectF(0, page.height(), page.width(), footer), Qt::AlignCenter,
                         Texts::tr("Page %1 of %2").arg(p + 1).arg(pages));
    }
}

} // namespace

bool write(const AlignRunResult &result, const QString &path, QString *error)
{
    // Refuses before opening the file when the suffix is unknown or the format must be painted
    // without a GUI application, so no empty file is left; error, when given, gets the reason.
    const std::optional<Format> format = formatFor(path);
    if (!format) {
        if (error)
            *error = Texts::tr("The report must be a .json, .html, .pdf or .xml (JUnit) file.");
        return false;
    }
    // HTML needs the GUI application as well because its charts are painted images with text, like
    // the PDF.
    if ((*format == Format::Html || *format == Format::Pdf)
        && !qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (error)
            *error = Texts::tr("This program cannot draw an HTML or PDF report.");
        return false;
    }

    // QSaveFile writes to a temporary file and replaces path only on commit(), so a failed run of
    // this function leaves any earlier report in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (*format == Format::Json) {
        file.write(toJson(result).toJson(QJsonDocument::Indented));
    } else if (*format == Format::JUnit) {
        file.write(toJUnit(result));
    } else if (*format == Format::Html) {
        // Each chart is embedded as a base64 PNG data URL, so the HTML file stands alone without
        // image files beside it.
        const QString html = toHtml(result, [&result](int i) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            chart(result.steps.at(i), ChartSize).save(&buffer, "PNG");
            return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
        });
        file.write(html.toUtf8());
    } else {
        QPdfWriter pdf(&file);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        // At 96 dots per inch one HTML pixel is one PDF device unit, so the chart and table widths
        // keep their on-screen proportions on A4.
        pdf.setResolution(96);
        pdf.setTitle(result.procedureName);
        QTextDocument document;
        // Registered under the same "chart:i" names that the chartSource below returns, so the
        // document finds each image among its resources.
        for (int i = 0; i < result.steps.size(); ++i) {
            // Drawn at twice the size it is shown, so the chart stays sharp on paper.
            QImage image = chart(result.steps.at(i), ChartSize * 2);
            image.setDevicePixelRatio(2);
            document.addResource(QTextDocument::ImageResource,
                                 QUrl(QStringLiteral("chart:%1").arg(i)), image);
        }
        document.setHtml(toHtml(result, [](int i) { return QStringLiteral("chart:%1").arg(i); }));
        printWithPageNumbers(document, pdf);
    }
    // Without commit() the temporary file is discarded; a write that failed earlier shows up here
    // as a commit failure.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace AlignReport
