/*
 * Turns a JSON alignment procedure into an AlignProcedure, or into one error message naming the
 * first thing wrong. load guards the file and hands its bytes to parse, which checks the root keys
 * and the procedure-wide limits, then gives each entry of "steps" to a StepReader numbered from 1.
 * A step's value name is looked up through the caller's resolver, and when that fails the optional
 * suggester may propose a near name, for which closestName offers a bounded edit distance. Parsing
 * stops at the first error, so a result carries either a procedure or an error.
 */
#include "alignprocedure.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The keys a procedure may hold; any other key is rejected, and the list is joined into the error
// text so the user sees what is allowed.
const QStringList RootKeys{QStringLiteral("name"), QStringLiteral("steps"),
                           QStringLiteral("max_key_s"), QStringLiteral("cooldown_ms"),
                           QStringLiteral("instrument_idn")};
// The keys a step may hold, used the same way as RootKeys: for rejecting unknown keys and for
// listing the allowed ones in the error text.
const QStringList StepKeys{
    QStringLiteral("value"),     QStringLiteral("setup"),     QStringLiteral("measure"),
    QStringLiteral("target"),    QStringLiteral("low"),       QStringLiteral("high"),
    QStringLiteral("unit"),      QStringLiteral("tx"),        QStringLiteral("settle_ms"),
    QStringLiteral("max_tries"), QStringLiteral("min_valid"), QStringLiteral("opc_ms")};

// Returns the first key of the object that is not in known, or an empty string when every key is
// known.
QString unknownKey(const QJsonObject &object, const QStringList &known)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!known.contains(it.key()))
            return it.key();
    }
    return {};
}

// A whole number within [low, high], or null.
std::optional<int> wholeNumber(const QJsonValue &v, int low, int high)
{
    // Strings, booleans and null are refused rather than converted, so "5" is not taken as 5.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // 3.0 passes as 3, while 2.5, NaN, infinity and values outside the range give null; the range
    // test runs before the cast, so the cast never sees a value that int cannot hold.
    if (!std::isfinite(d) || d != std::floor(d) || d < low || d > high)
        return std::nullopt;
    return static_cast<int>(d);
}

int editDistance(const QString &a, const QString &b)
{
    // Levenshtein distance kept in one row: after pass i, row[j] is the number of insertions,
    // deletions and substitutions that turn the first i characters of a into the first j of b. For
    // "kitten" and "sitting" it returns 3.
    QList<int> row(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        // diagonal holds the previous pass's row[j-1], which the inner loop has already
        // overwritten by the time the substitution cost needs it.
        int diagonal = row[0];
        row[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min(
                {row[j] + 1, row[j - 1] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Reads and checks one entry of "steps"; the first failure is kept in error, prefixed with the
// step's number, and read returns null.
class StepReader
{
    Q_DECLARE_TR_FUNCTIONS(AlignProcedure)

public:
    // Keeps references to the resolver and the suggester, so both must outlive the reader, as they
    // do in parse.
    StepReader(int number, const AlignValueResolver &resolve, const AlignNameSuggester &suggest)
        : m_number(number)
        , m_resolve(resolve)
        , m_suggest(suggest)
    {}

    std::optional<AlignStep> read(const QJsonValue &json)
    {
        if (!json.isObject())
            return fail(tr("it is not an object."));
        const QJsonObject o = json.toObject();
        if (const QString key = unknownKey(o, StepKeys); !key.isEmpty())
            return fail(tr("unknown key \"%1\"; a step takes %2.")
                            .arg(key, StepKeys.join(QStringLiteral(", "))));

        AlignStep step;
        const QJsonValue value = o.value(QStringLiteral("value"));
        if (!value.isString())
            return fail(tr("\"value\" must name the value to align."));
        // The value is resolved before anything else because the tx, settle_ms and min_valid rules
        // below depend on whether it keys the transmitter.
        const std::optional<AlignValueInfo> info = m_resolve(value.toString());
        if (!info) {
            // The suggester is optional; with none, or with an empty suggestion, the message
            // carries no hint.
            const QString close = m_suggest ? m_suggest(value.toString()) : QString();
            QString text
                = tr("no value that can be aligned is called \"%1\".").arg(value.toString());
            if (!close.isEmpty())
                text += QLatin1Char(' ') + tr("Did you mean \"%1\"?").arg(close);
            return fail(text);
        }
        step.value = *info;

        const QJsonValue setup = o.value(QStringLiteral("setup"));
        if (!setup.isUndefined()) {
            if (!setup.isArray())
                return fail(tr("\"setup\" must be a list of instrument commands."));
            // Each command is stored trimmed; an empty or multi-line entry would not be a single
            // instrument command.
            for (const QJsonValue &command : setup.toArray()) {
                if (!command.isString() || command.toString().trimmed().isEmpty()
                    || command.toString().contains(QLatin1Char('\n')))
                    return fail(tr("every entry of \"setup\" must be one instrument command."));
                step.setup.append(command.toString().trimmed());
            }
        }

        const QJsonValue measure = o.value(QStringLiteral("measure"));
        if (!measure.isString() || measure.toString().trimmed().isEmpty()
            || measure.toString().contains(QLatin1Char('\n')))
            return fail(
                tr("\"measure\" must be the instrument's query, for example \"MEAS:FERR?\"."));
        step.measure = measure.toString().trimmed();

        // All three numbers are required. With low 1, target 0.5 and high 2, each one reads fine
        // but the ordering check below fails.
        for (const auto &[key, target] :
             {std::pair{"target", &step.target}, std::pair{"low", &step.low},
              std::pair{"high", &step.high}}) {
            const QJsonValue v = o.value(QLatin1String(key));
            if (!v.isDouble() || !std::isfinite(v.toDouble()))
                return fail(tr("\"%1\" must be a number.").arg(QLatin1String(key)));
            *target = v.toDouble();
        }
        if (!(step.low <= step.target && step.target <= step.high))
            return fail(tr("the limits must hold the target: low <= target <= high."));

        const QJsonValue unit = o.value(QStringLiteral("unit"));
        if (!unit.isUndefined() && !unit.isString())
            return fail(tr("\"unit\" must be a text."));
        step.unit = unit.toString();

        const QJsonValue tx = o.value(QStringLiteral("tx"));
        // For a transmitting value tx is required and must be whole, from 1 to 10; for any other
        // value it must be absent, which leaves txSeconds at its default.
        if (step.value.transmit) {
            const std::optional<int> seconds = wholeNumber(tx, 1, 10);
            if (!seconds)
                return fail(tr("%1 keys the transmitter: \"tx\" must give its transmit time, 1 to "
                               "10 seconds.")
                                .arg(step.value.name));
            step.txSeconds = *seconds;
        } else if (!tx.isUndefined()) {
            return fail(
                tr("%1 does not key the transmitter; leave \"tx\" out.").arg(step.value.name));
        }

        const QJsonValue settle = o.value(QStringLiteral("settle_ms"));
        if (!settle.isUndefined()) {
            const std::optional<int> ms = wholeNumber(settle, 0, AlignStep::MaxSettleMs);
            if (!ms)
                return fail(tr("\"settle_ms\" must be a whole number from 0 to %1.")
                                .arg(AlignStep::MaxSettleMs));
            step.settleMs = *ms;
        }
        // The reading has to be taken while the frame still keys the transmitter.
        if (step.txSeconds > 0 && step.settleMs >= step.txSeconds * 1000)
            return fail(tr("\"settle_ms\" must be shorter than the transmit time of %1 s, or the "
                           "transmitter is off when the reading is taken.")
                            .arg(step.txSeconds));

        const QJsonValue minValid = o.value(QStringLiteral("min_valid"));
        if (!minValid.isUndefined()) {
            // min_valid is only allowed on transmitting steps; this test relies on txSeconds
            // having been set above.
            if (step.txSeconds == 0)
                return fail(tr("%1 does not key the transmitter; leave \"min_valid\" out.")
                                .arg(step.value.name));
            if (!minValid.isDouble() || !std::isfinite(minValid.toDouble()))
                return fail(tr("\"%1\" must be a number.").arg(QStringLiteral("min_valid")));
            step.minValid = minValid.toDouble();
        }

        const QJsonValue opc = o.value(QStringLiteral("opc_ms"));
        if (!opc.isUndefined()) {
            const std::optional<int> ms = wholeNumber(opc, 1, AlignStep::MaxOpcTimeoutMs);
            if (!ms)
                return fail(tr("\"opc_ms\" must be a whole number from 1 to %1.")
                                .arg(AlignStep::MaxOpcTimeoutMs));
            step.opcTimeoutMs = *ms;
        }

        const QJsonValue tries = o.value(QStringLiteral("max_tries"));
        if (!tries.isUndefined()) {
            const std::optional<int> n = wholeNumber(tries, 1, AlignStep::MaxMaxTries);
            if (!n)
                return fail(tr("\"max_tries\" must be a whole number from 1 to %1.")
                                .arg(AlignStep::MaxMaxTries));
            step.maxTries = *n;
        }
        return step;
    }

    // Set only by fail, and read by parse after read returns null.
    QString error;

private:
    std::optional<AlignStep> fail(const QString &why)
    {
        error = tr("Step %1: %2").arg(m_number).arg(why);
        return std::nullopt;
    }

    int m_number;
    const AlignValueResolver &m_resolve;
    const AlignNameSuggester &m_suggest;
};

} // namespace

// The checks run in a fixed order and the first failure is returned, so a file with several faults
// reports only the earliest.
ParsedProcedure AlignProcedure::parse(const QByteArray &json, const AlignValueResolver &resolve,
                                      const AlignNameSuggester &suggest)
{
    ParsedProcedure result;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        // parseError.offset counts characters into the text, which lets the user find the broken
        // spot.
        result.error = tr("It is not valid JSON (%1 at character %2).")
                           .arg(parseError.errorString())
                           .arg(parseError.offset);
        return result;
    }
    if (!doc.isObject()) {
        result.error = tr("It must be one JSON object with \"name\" and \"steps\".");
        return result;
    }
    const QJsonObject root = doc.object();
    if (const QString key = unknownKey(root, RootKeys); !key.isEmpty()) {
        result.error = tr("Unknown key \"%1\"; a procedure holds %2.")
                           .arg(key, RootKeys.join(QStringLiteral(", ")));
        return result;
    }
    AlignProcedure procedure;
    const QJsonValue name = root.value(QStringLiteral("name"));
    if (!name.isString() || name.toString().trimmed().isEmpty()) {
        result.error = tr("\"name\" must give the procedure a name.");
        return result;
    }
    procedure.name = name.toString().trimmed();
    const QJsonValue steps = root.value(QStringLiteral("steps"));
    if (!steps.isArray() || steps.toArray().isEmpty()) {
        result.error = tr("\"steps\" must be a list of at least one step.");
        return result;
    }
    const QJsonValue idn = root.value(QStringLiteral("instrument_idn"));
    if (!idn.isUndefined()) {
        // The pattern is compiled here only to prove it valid; an empty pattern is refused because
        // it would match any answer.
        if (!idn.isString() || idn.toString().isEmpty()
            || !QRegularExpression(idn.toString()).isValid()) {
            result.error = tr("\"instrument_idn\" must be a regular expression that the "
                              "instrument's answer to *IDN? matches.");
            return result;
        }
        procedure.instrumentIdn = idn.toString();
    }
    // max_key_s is read before the steps because each step's transmit time is compared with it;
    // when the key is absent, the procedure keeps its own default.
    const QJsonValue maxKey = root.value(QStringLiteral("max_key_s"));
    if (!maxKey.isUndefined()) {
        const std::optional<int> seconds = wholeNumber(maxKey, 1, MaxMaxKeySeconds);
        if (!seconds) {
            result.error
                = tr("\"max_key_s\" must be a whole number from 1 to %1.").arg(MaxMaxKeySeconds);
            return result;
        }
        procedure.maxKeySeconds = *seconds;
    }
    const QJsonValue coolDown = root.value(QStringLiteral("cooldown_ms"));
    if (!coolDown.isUndefined()) {
        const std::optional<int> ms = wholeNumber(coolDown, 0, MaxCoolDownMs);
        if (!ms) {
            result.error
                = tr("\"cooldown_ms\" must be a whole number from 0 to %1.").arg(MaxCoolDownMs);
            return result;
        }
        procedure.coolDownMs = *ms;
    }
    int number = 0;
    // Steps are numbered from 1 in list order, and that number appears in every step error.
    for (const QJsonValue &json : steps.toArray()) {
        StepReader reader(++number, resolve, suggest);
        const std::optional<AlignStep> step = reader.read(json);
        if (!step) {
            result.error = reader.error;
            return result;
        }
        // One frame keys for tx seconds, and no rest can cut it short.
        if (step->txSeconds > procedure.maxKeySeconds) {
            // With max_key_s 5, a step with tx 6 stops the parse here, even though tx up to 10
            // passes the step's own check.
            result.error = tr("Step %1: its transmit time of %2 s is longer than \"max_key_s\" "
                              "(%3 s).")
                               .arg(number)
                               .arg(step->txSeconds)
                               .arg(procedure.maxKeySeconds);
            return result;
        }
        procedure.steps.append(*step);
    }
    result.procedure = procedure;
    return result;
}

ParsedProcedure AlignProcedure::load(const QString &path, const AlignValueResolver &resolve,
                                     const AlignNameSuggester &suggest)
{
    ParsedProcedure result;
    const QFileInfo info(path);
    // Existence is checked apart from type, so a missing file gets its own message.
    if (!info.exists()) {
        result.error = tr("The file does not exist.");
        return result;
    }
    // A device or a pipe could be read forever.
    if (!info.isFile() || info.size() > MaxFileSize) {
        result.error = tr("It is not a procedure file.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = tr("The file cannot be read: %1").arg(file.errorString());
        return result;
    }
    // The read is capped at one byte over MaxFileSize, so a file that grew after the size check is
    // not read without bound.
    return parse(file.read(MaxFileSize + 1), resolve, suggest);
}

// Returns the candidate nearest to text within the allowed distance, or an empty string when none
// is close enough.
QString AlignProcedure::closestName(const QString &text, const QStringList &candidates)
{
    // A third of the name may be wrong, but never more than a few letters.
    int bestDistance = std::min<int>(4, std::max<int>(1, int(text.size()) / 3)) + 1;
    // The starting bound is exclusive. For a 7-letter name, 7/3 is 2, so distances up to 2 are
    // accepted; a 1-letter name accepts 1, and names of 12 letters or more accept 4.
    QString best;
    for (const QString &candidate : candidates) {
        const int d = editDistance(text.toLower(), candidate);
        // The comparison is strictly smaller, so among equally near candidates the first in the
        // list wins.
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}
