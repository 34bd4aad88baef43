/*
 * Runs an automatic alignment from a JSON procedure: the fields give the instrument address, the
 * procedure and the report details, and they are remembered in settings between runs. Any edit of
 * the procedure path reloads the file and shows its steps in the table. Start checks each input in
 * turn, then creates and opens the instrument. Only when the instrument reports opened does
 * onOpened make the radio through the factory and start an AlignRun, whose messages, step changes
 * and finish feed the log, the table and the status line. The run's result is kept after the run
 * and is what Save Report writes, while setRunning locks the inputs for as long as a run is going.
 */
#include "formautoalign.h"

#include "alignreport.h"
#include "alignrun.h"
#include "appstate.h"
#include "instrument.h"
#include "settingsstore.h"
#include "tunevaluetable.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order must match the header labels in the constructor and the texts list in showProcedure.
// ColumnCount gives the table's width, so a new column goes before it and needs a header and a
// text in both places.
enum Column { ColValue, ColTarget, ColKeyed, ColTry, ColNow, ColReading, ColResult, ColumnCount };

// What the window remembers between runs.
constexpr char InstrumentSetting[] = "AutoAlign/Instrument";
constexpr char ProcedureSetting[] = "AutoAlign/Procedure";
constexpr char ReportFolderSetting[] = "AutoAlign/ReportFolder";
constexpr char OperatorSetting[] = "AutoAlign/Operator";
constexpr char StationSetting[] = "AutoAlign/Station";
constexpr char StationFileSetting[] = "AutoAlign/StationFile";
// The procedure looked for in the shipped procedures folder when no remembered procedure file
// exists.
constexpr char ShippedProcedure[] = "tx-alignment.json";

// Six significant digits in 'g' form: 1234.5678 shows as 1234.57, and 0.0000123 shows as 1.23e-05.
QString number(double v)
{
    return QString::number(v, 'g', 6);
}

// A key that was never stored reads as an empty string, which every caller here treats as nothing
// remembered.
QString setting(const char *key)
{
    return SettingsStore::openSettings().value(QLatin1String(key)).toString();
}

// The value as the tune data window names it, in the window's language.
QString valueCaption(const AlignValueInfo &value)
{
    // A name the tune table does not know is shown just as the procedure spells it.
    const TuneValues::Value *known = TuneValues::byName(value.name);
    return known ? TuneValues::accessibleName(*known) : value.name;
}

} // namespace

// Each control is made in the initializer list with the window as its parent, so the window owns
// it. The radio factory is kept and is called each time an instrument opens.
FormAutoAlign::FormAutoAlign(RadioFactory makeRadio, QWidget *parent)
    : QWidget(parent)
    , m_makeRadio(std::move(makeRadio))
    , m_instrumentTimeoutMs(Instrument::DefaultReplyTimeoutMs)
    , LabelInstrument(new QLabel(tr("Instru&ment:"), this))
    , TextInstrument(new QLineEdit(this))
    , LabelProcedure(new QLabel(tr("Pro&cedure:"), this))
    , TextProcedure(new QLineEdit(this))
    , CommandBrowse(new QPushButton(tr("&Browse..."), this))
    , CheckWrite(new QCheckBox(tr("Write the tune &data when every step passed"), this))
    , LabelDut(new QLabel(tr("Radio &ID:"), this))
    , TextDut(new QLineEdit(this))
    , LabelOperator(new QLabel(tr("&Operator:"), this))
    , TextOperator(new QLineEdit(this))
    , LabelStation(new QLabel(tr("Statio&n:"), this))
    , TextStation(new QLineEdit(this))
    , LabelStationFile(new QLabel(tr("Station fi&le:"), this))
    , TextStationFile(new QLineEdit(this))
    , LabelTemperature(new QLabel(tr("Temperat&ure (°C):"), this))
    , TextTemperature(new QLineEdit(this))
    , LabelPlan(new QLabel(this))
    , TableSteps(new QTableWidget(0, ColumnCount, this))
    , TextLog(new QPlainTextEdit(this))
    , LabelStatus(new QLabel(this))
    , CommandStart(new QPushButton(tr("St&art"), this))
    , CommandStop(new QPushButton(tr("S&top"), this))
    , CommandSaveReport(new QPushButton(tr("Save &Report..."), this))
{
    setObjectName(QStringLiteral("FormAutoAlign"));
    setWindowTitle(tr("Auto Align"));
    // Each control's object name equals its member name, so findChild can reach it by that name.
    const QList<std::pair<QWidget *, const char *>> names{{LabelInstrument, "LabelInstrument"},
                                                          {TextInstrument, "TextInstrument"},
                                                          {LabelProcedure, "LabelProcedure"},
                                                          {TextProcedure, "TextProcedure"},
                                                          {CommandBrowse, "CommandBrowse"},
                                                          {CheckWrite, "CheckWrite"},
                                                          {LabelDut, "LabelDut"},
                                                          {TextDut, "TextDut"},
                                                          {LabelOperator, "LabelOperator"},
                                                          {TextOperator, "TextOperator"},
                                                          {LabelStation, "LabelStation"},
                                                          {TextStation, "TextStation"},
                                                          {LabelStationFile, "LabelStationFile"},
                                                          {TextStationFile, "TextStationFile"},
                                                          {LabelTemperature, "LabelTemperature"},
                                                          {TextTemperature, "TextTemperature"},
                                                          {LabelPlan, "LabelPlan"},
                                                          {TableSteps, "TableSteps"},
                                                          {TextLog, "TextLog"},
                                                          {LabelStatus, "LabelStatus"},
                                                          {CommandStart, "CommandStart"},
                                                          {CommandStop, "CommandStop"},
                                                          {CommandSaveReport, "CommandSaveReport"}};
    for (const auto &[widget, name] : names)
        widget->setObjectName(QLatin1String(name));

    TextInstrument->setPlaceholderText(QStringLiteral("tcp:192.168.1.20:5025"));
    TextInstrument->setToolTip(tr("tcp:HOST:PORT for the instrument's SCPI socket, or "
                                  "serial:COMn[:BAUD] for a serial port (9600 baud unless given)"));
    TextInstrument->setAccessibleName(tr("Instrument"));
    // Each buddy makes its label's & shortcut move the focus to the box beside it.
    LabelInstrument->setBuddy(TextInstrument);
    TextProcedure->setAccessibleName(tr("Procedure"));
    LabelProcedure->setBuddy(TextProcedure);
    CommandBrowse->setAccessibleName(tr("Browse for a procedure"));
    // For the report: which radio, who and where.
    TextDut->setAccessibleName(tr("Radio ID"));
    TextDut->setToolTip(tr("The radio's serial number or another name for it, for the report"));
    LabelDut->setBuddy(TextDut);
    TextOperator->setAccessibleName(tr("Operator"));
    LabelOperator->setBuddy(TextOperator);
    TextStation->setAccessibleName(tr("Station"));
    LabelStation->setBuddy(TextStation);
    // The station's instruments and their calibration, and the room, for a record someone signs.
    TextStationFile->setAccessibleName(tr("Station file"));
    TextStationFile->setToolTip(tr("A JSON file of the station's instruments with their "
                                   "calibration due dates; an instrument it does not list, or "
                                   "whose calibration ran out, is not used"));
    LabelStationFile->setBuddy(TextStationFile);
    TextTemperature->setAccessibleName(tr("Temperature in degrees Celsius"));
    TextTemperature->setPlaceholderText(QStringLiteral("23.5"));
    LabelTemperature->setBuddy(TextTemperature);
    // Writing at the end is on each time the window opens; this choice is not stored in the
    // settings.
    CheckWrite->setChecked(true);
    CheckWrite->setAccessibleName(tr("Write the tune data when every step passed"));

    LabelPlan->setWordWrap(true);
    LabelPlan->setAccessibleName(tr("Procedure steps"));
    TableSteps->setHorizontalHeaderLabels({tr("Value"), tr("Target"), tr("Keyed"), tr("Try"),
                                           tr("Value now"), tr("Reading"), tr("Result")});
    // Every column fits its text except the result column, which takes the rest of the width so
    // that long reasons stay readable.
    TableSteps->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TableSteps->horizontalHeader()->setSectionResizeMode(ColResult, QHeaderView::Stretch);
    TableSteps->verticalHeader()->setVisible(false);
    // The table only shows progress, so none of its cells can be edited.
    TableSteps->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TableSteps->setSelectionBehavior(QAbstractItemView::SelectRows);
    TableSteps->setAccessibleName(tr("Steps"));
    TextLog->setReadOnly(true);
    // The log keeps its last 2000 lines and drops the oldest ones, so a long run cannot grow it
    // without bound.
    TextLog->setMaximumBlockCount(2000);
    TextLog->setAccessibleName(tr("Progress"));
    LabelStatus->setAccessibleName(tr("Result"));
    LabelStatus->setWordWrap(true);
    CommandStart->setAccessibleName(tr("Start"));
    CommandStop->setAccessibleName(tr("Stop"));
    CommandSaveReport->setAccessibleName(tr("Save Report"));

    // The instrument box spans columns 1 and 2, and Browse sits in column 2 beside the procedure.
    // The report row and the station row each span all three columns, and only column 1 stretches.
    auto *fields = new QGridLayout;
    fields->addWidget(LabelInstrument, 0, 0);
    fields->addWidget(TextInstrument, 0, 1, 1, 2);
    fields->addWidget(LabelProcedure, 1, 0);
    fields->addWidget(TextProcedure, 1, 1);
    fields->addWidget(CommandBrowse, 1, 2);
    auto *record = new QHBoxLayout;
    for (const auto &[label, box] : {std::pair<QLabel *, QLineEdit *>{LabelDut, TextDut},
                                     {LabelOperator, TextOperator},
                                     {LabelStation, TextStation}}) {
        record->addWidget(label);
        record->addWidget(box, 1);
    }
    fields->addLayout(record, 2, 0, 1, 3);
    auto *station = new QHBoxLayout;
    station->addWidget(LabelStationFile);
    station->addWidget(TextStationFile, 3);
    station->addWidget(LabelTemperature);
    station->addWidget(TextTemperature, 1);
    fields->addLayout(station, 3, 0, 1, 3);
    fields->addWidget(CheckWrite, 4, 1, 1, 2);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CommandStart);
    buttons->addWidget(CommandStop);
    buttons->addStretch();
    buttons->addWidget(CommandSaveReport);
    // The step table takes three parts of the spare height to the log's one.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(LabelPlan);
    layout->addWidget(TableSteps, 3);
    layout->addWidget(TextLog, 1);
    layout->addWidget(LabelStatus);
    layout->addLayout(buttons);

    connect(CommandStart, &QPushButton::clicked, this, &FormAutoAlign::Start);
    connect(CommandStop, &QPushButton::clicked, this, &FormAutoAlign::Stop);
    connect(CommandSaveReport, &QPushButton::clicked, this, &FormAutoAlign::SaveReport);
    connect(CommandBrowse, &QPushButton::clicked, this, &FormAutoAlign::BrowseProcedure);
    // Each edit of the path reloads the procedure and refreshes the plan and the table. This also
    // fires for the setText call further down whenever that call changes the text.
    connect(TextProcedure, &QLineEdit::textChanged, this, &FormAutoAlign::previewProcedure);

    // The last run's instrument and procedure; the first time, the procedure that comes with
    // the program.
    TextInstrument->setText(setting(InstrumentSetting));
    TextOperator->setText(setting(OperatorSetting));
    TextStation->setText(setting(StationSetting));
    TextStationFile->setText(setting(StationFileSetting));
    QString procedure = setting(ProcedureSetting);
    // A remembered path that no longer names a file also falls back to the shipped procedure. When
    // no shipped folder is found, the box stays empty.
    if (procedure.isEmpty() || !QFileInfo(procedure).isFile()) {
        const QString shipped = shippedProceduresFolder();
        procedure = shipped.isEmpty()
                        ? QString()
                        : QDir(shipped).filePath(QString::fromLatin1(ShippedProcedure));
    }
    TextProcedure->setText(QDir::toNativeSeparators(procedure));
    // setText above gives no textChanged when the text stays empty, so the preview is called here
    // to show the "choose a file" prompt in that case too.
    previewProcedure();
    // With no result yet, this leaves Save Report and Stop disabled and every input enabled.
    setRunning(false);
}

QString FormAutoAlign::shippedProceduresFolder()
{
    // Installed beside the program's other data, or in a prefix of its own next to the program,
    // or (the Windows zip) in a folder beside the program.
    const QString relative = QStringLiteral("rq73tune/procedures");
    const QString programDir = QCoreApplication::applicationDirPath();
    // The candidates are tried in order. QStandardPaths::locate gives an empty string when it
    // finds nothing, and the isEmpty check skips such an entry. The first directory that exists
    // wins and is returned with symbolic links and ".." resolved.
    QStringList candidates{QStandardPaths::locate(QStandardPaths::GenericDataLocation, relative,
                                                  QStandardPaths::LocateDirectory),
                           programDir + QStringLiteral("/../share/") + relative,
                           programDir + QStringLiteral("/procedures")};
    for (const QString &folder : candidates) {
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir(folder).canonicalPath();
    }
    return {};
}

QSize FormAutoAlign::sizeHint() const
{
    // Room for every column of the step table with a reading and a short result in view.
    const QFontMetrics metrics(font());
    // With an average character width of 7 px and a line height of 16 px, the hint is at least 910
    // by 480.
    return QWidget::sizeHint().expandedTo(
        QSize(metrics.averageCharWidth() * 130, metrics.height() * 30));
}

void FormAutoAlign::previewProcedure()
{
    // During a run the table shows the steps of the run under way, so a path edit must not clear
    // or replace them.
    if (isRunning())
        return;
    const QString path = TextProcedure->text().trimmed();
    // Both the table and m_procedure are cleared before the load, so a failed load leaves no
    // earlier plan in view.
    m_procedure.reset();
    TableSteps->setRowCount(0);
    if (path.isEmpty()) {
        LabelPlan->setText(tr("Choose a procedure file."));
        return;
    }
    // Unlike Start, this load passes no closest-name lookup among the editable values.
    const ParsedProcedure parsed = AlignProcedure::load(path, &FormAutoAlign::resolveTuneValue);
    if (!parsed.procedure) {
        LabelPlan->setText(tr("The procedure cannot be used: %1").arg(parsed.error));
        return;
    }
    showProcedure(*parsed.procedure);
}

void FormAutoAlign::remember() const
{
    // Only a convenience: a store that cannot be written costs the user nothing but typing.
    QSettings settings = SettingsStore::openSettings();
    settings.setValue(QLatin1String(InstrumentSetting), TextInstrument->text().trimmed());
    settings.setValue(QLatin1String(OperatorSetting), TextOperator->text().trimmed());
    settings.setValue(QLatin1String(StationSetting), TextStation->text().trimmed());
    settings.setValue(QLatin1String(StationFileSetting), TextStationFile->text().trimmed());
    // The procedure is stored as an absolute path, so a relative path typed into the box still
    // finds the file on the next start.
    settings.setValue(QLatin1String(ProcedureSetting),
                      QFileInfo(TextProcedure->text().trimmed()).absoluteFilePath());
}

// As a child of the window, the run would otherwise be deleted by QObject's destructor, which runs
// after the radio and instrument members are already gone.
FormAutoAlign::~FormAutoAlign()
{
    // The run refers to the radio and the instrument; it goes first.
    delete m_run;
}

// Only editable values resolve, so a procedure that names a display-only value fails to load. The
// info carries the word's address, its edit range and its transmit flag.
std::optional<AlignValueInfo> FormAutoAlign::resolveTuneValue(const QString &text)
{
    const TuneValues::Value *value = TuneValues::byName(text);
    if (!value || !value->editable)
        return std::nullopt;
    return AlignValueInfo{value->name, value->wordAddress, value->editLow, value->editHigh,
                          value->transmit};
}

bool FormAutoAlign::isRunning() const
{
    // m_run stays after it finishes so that its result can be read, so m_run existing does not
    // mean a run is going.
    return m_run && m_run->isRunning();
}

const AlignRunResult *FormAutoAlign::lastResult() const
{
    // The pointer points into m_result and changes when the next run finishes and replaces it.
    return m_result ? &*m_result : nullptr;
}

void FormAutoAlign::setRunning(bool running)
{
    CommandStart->setEnabled(!running);
    CommandStop->setEnabled(running);
    // Saving a report needs a result from a finished run and no run in progress.
    CommandSaveReport->setEnabled(!running && m_result.has_value());
    TextInstrument->setEnabled(!running);
    TextProcedure->setEnabled(!running);
    TextDut->setEnabled(!running);
    TextOperator->setEnabled(!running);
    TextStation->setEnabled(!running);
    TextStationFile->setEnabled(!running);
    TextTemperature->setEnabled(!running);
    CommandBrowse->setEnabled(!running);
    CheckWrite->setEnabled(!running);
}

void FormAutoAlign::log(const QString &line)
{
    TextLog->appendPlainText(line);
}

void FormAutoAlign::fail(const QString &text)
{
    QMessageBox::warning(this, QString::fromLatin1(AppState::ApplicationTitle), text);
}

void FormAutoAlign::BrowseProcedure()
{
    QString start = TextProcedure->text().trimmed();
    // A path that does not exist opens the dialog in the shipped folder instead. When that folder
    // is empty too, the dialog picks its own starting place.
    if (start.isEmpty() || !QFileInfo::exists(start))
        start = shippedProceduresFolder();
    const QString path = QFileDialog::getOpenFileName(this, tr("Procedure"), start,
                                                      tr("Procedure files (*.json)"));
    if (!path.isEmpty())
        TextProcedure->setText(path);
}

void FormAutoAlign::Start()
{
    if (isRunning())
        return;
    QString error;
    // The address is checked first. On a bad address the parser's own message is shown and the
    // focus goes back to the box.
    const std::optional<Instrument::Address> address
        = Instrument::parseAddress(TextInstrument->text().trimmed(), &error);
    if (!address) {
        fail(error);
        TextInstrument->setFocus();
        return;
    }
    const QString path = TextProcedure->text().trimmed();
    // The procedure is read from disk again here, so changes saved since the preview take effect.
    // A value name that does not resolve is matched against every editable name for the closest
    // one.
    const ParsedProcedure parsed
        = AlignProcedure::load(path, &FormAutoAlign::resolveTuneValue, [](const QString &text) {
              QStringList names;
              for (const TuneValues::Value &v : TuneValues::all()) {
                  if (v.editable)
                      names.append(v.name);
              }
              return AlignProcedure::closestName(text, names);
          });
    if (!parsed.procedure) {
        fail(tr("The procedure %1 cannot be used.").arg(path) + QStringLiteral("\n\n")
             + parsed.error);
        TextProcedure->setFocus();
        return;
    }
    m_stationFile.reset();
    // A station file is optional: an empty box runs without one, while a file that fails to load
    // stops the start and keeps m_stationFile empty.
    if (const QString stationPath = TextStationFile->text().trimmed(); !stationPath.isEmpty()) {
        QString stationError;
        m_stationFile = StationFile::load(stationPath, &stationError);
        if (!m_stationFile) {
            fail(tr("The station file %1 cannot be used.").arg(stationPath) + QStringLiteral("\n\n")
                 + stationError);
            TextStationFile->setFocus();
            return;
        }
    }
    m_temperature.reset();
    // The temperature is optional too. For example, "23,5" is read as 23.5, while "150" is refused
    // because it falls outside -60 to 100.
    if (const QString text = TextTemperature->text().trimmed(); !text.isEmpty()) {
        // Either decimal sign: a Chinese or German keyboard gives its own.
        bool ok = false;
        const double degrees
            = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || degrees < -60 || degrees > 100) {
            fail(tr("The temperature must be the room's temperature in degrees Celsius, for "
                    "example 23.5."));
            TextTemperature->setFocus();
            return;
        }
        m_temperature = degrees;
    }
    // The procedure and fields are taken and remembered only once every check has passed, so a
    // refused start leaves the settings unchanged.
    m_procedure = parsed.procedure;
    showProcedure(*m_procedure);
    remember();
    TextLog->clear();
    LabelStatus->clear();

    // The previous run goes before a new instrument replaces the one it holds a reference to.
    delete m_run;
    m_run = nullptr;
    // Assigning to m_instrument destroys the previous instrument, and its connections go with it.
    m_instrument = Instrument::create(*address);
    m_instrument->setReplyTimeoutMs(m_instrumentTimeoutMs);
    connect(m_instrument.get(), &Instrument::opened, this, &FormAutoAlign::onOpened);
    // On a failure the inputs unlock, and the fault text with the instrument's description goes to
    // the log, the status line and a warning box.
    connect(m_instrument.get(), &Instrument::failed, this, [this](const Instrument::Reading &why) {
        setRunning(false);
        const QString text = Instrument::faultText(why.fault) + QLatin1Char(' ')
                             + m_instrument->description() + QStringLiteral(": ") + why.detail;
        log(text);
        LabelStatus->setText(tr("Nothing was sent to the radio."));
        fail(text);
    });
    setRunning(true);
    // Stop acts only on m_run, so it stays disabled until onOpened has made the run.
    CommandStop->setEnabled(false);
    log(tr("Connecting to %1...").arg(m_instrument->description()));
    m_instrument->open();
}

void FormAutoAlign::onOpened()
{
    // The radio is made only after the instrument is open, so a failed connection never creates
    // one.
    m_radio = m_makeRadio();
    AlignRun::Options options;
    options.writeAtEnd = CheckWrite->isChecked();
    options.procedureFile = QFileInfo(TextProcedure->text().trimmed()).absoluteFilePath();
    options.dutId = TextDut->text().trimmed();
    options.operatorName = TextOperator->text().trimmed();
    options.station = TextStation->text().trimmed();
    options.stationFile = m_stationFile;
    options.temperatureC = m_temperature;
    // The run holds references to the procedure, the radio and the instrument. The window keeps
    // all three until the next Start or until it is destroyed.
    m_run = new AlignRun(*m_procedure, *m_radio, *m_instrument, options, this);
    connect(m_run, &AlignRun::message, this, &FormAutoAlign::log);
    connect(m_run, &AlignRun::stepChanged, this, &FormAutoAlign::showStep);
    connect(m_run, &AlignRun::finished, this, &FormAutoAlign::onFinished);
    CommandStop->setEnabled(true);
    m_run->start();
}

void FormAutoAlign::Stop()
{
    if (m_run)
        m_run->stop();
}

void FormAutoAlign::onFinished(AlignRunResult::Outcome outcome)
{
    // The result is copied out of the run so the report can use it later. The radio is then
    // finished and the instrument closed before the inputs unlock.
    m_result = m_run->result();
    m_radio->finish();
    m_instrument->close();
    setRunning(false);
    QString text = AlignReport::outcomeText(outcome);
    // Only the first letter is raised to upper case, so that the outcome text can begin the status
    // sentence.
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    // A reason for the outcome takes the place of the note about writing the tune data.
    if (!m_result->why.isEmpty())
        text += QStringLiteral(": ") + m_result->why;
    else if (m_result->written)
        text += QStringLiteral(": ") + tr("the tune data were written to the radio.");
    LabelStatus->setText(text);
    emit runFinished(outcome);
}

void FormAutoAlign::showProcedure(const AlignProcedure &procedure)
{
    // There is one row per step. mostSeconds is the worst-case keyed time: a step that keys for 5
    // s with 3 tries adds 15.
    TableSteps->setRowCount(int(procedure.steps.size()));
    int keyedSteps = 0;
    int mostSeconds = 0;
    for (int i = 0; i < procedure.steps.size(); ++i) {
        const AlignStep &s = procedure.steps.at(i);
        if (s.txSeconds > 0) {
            ++keyedSteps;
            mostSeconds += s.txSeconds * s.maxTries;
        }
        // Try, Value now and Reading start empty, and showStep fills them in as the run goes;
        // every result starts as Waiting.
        const QStringList texts{valueCaption(s.value),
                                QStringLiteral("%1 (%2 .. %3) %4")
                                    .arg(number(s.target), number(s.low), number(s.high), s.unit)
                                    .trimmed(),
                                s.txSeconds > 0 ? tr("%1 s a try").arg(s.txSeconds) : tr("no"),
                                QString(),
                                QString(),
                                QString(),
                                AlignStepResult::outcomeText(AlignStepResult::Outcome::Waiting)};
        // Every cell gets an item here, which lets showStep set texts without checking for a
        // missing item.
        for (int c = 0; c < ColumnCount; ++c)
            TableSteps->setItem(i, c, new QTableWidgetItem(texts.at(c)));
        // The command line's name of the value, for a procedure file or a script.
        TableSteps->item(i, ColValue)->setToolTip(s.value.name);
    }
    QString plan = tr("%1, steps: %2.").arg(procedure.name).arg(procedure.steps.size());
    plan += QLatin1Char(' ');
    if (keyedSteps > 0)
        plan += tr("Steps that key the transmitter: %1, at most %2 s in all.")
                    .arg(keyedSteps)
                    .arg(mostSeconds);
    else
        plan += tr("No step keys the transmitter.");
    LabelPlan->setText(plan);
}

// Called on each stepChanged signal; it reads the run's current result for that step.
void FormAutoAlign::showStep(int index)
{
    const AlignStepResult &s = m_run->result().steps.at(index);
    auto set = [this, index](int column, const QString &text) {
        TableSteps->item(index, column)->setText(text);
    };
    set(ColTry, s.tries.isEmpty() ? QString() : QString::number(s.tries.size()));
    const bool done = s.outcome != AlignStepResult::Outcome::Running;
    // Once the step is done, Value now shows the old and new values, for example "12 -> 15". While
    // it is still running, it shows the last try's value, or the old value before the first try.
    if (done) {
        set(ColNow, QStringLiteral("%1 -> %2").arg(s.oldValue).arg(s.newValue));
    } else {
        set(ColNow, s.tries.isEmpty() ? QString::number(s.oldValue)
                                      : QString::number(s.tries.last().value));
    }
    // The final reading is used once the step is done and has one; otherwise the last try's
    // reading is used, or nothing before the first try.
    const std::optional<double> shown = done && s.newReading ? s.newReading
                                        : s.tries.isEmpty()
                                            ? std::nullopt
                                            : std::optional<double>(s.tries.last().reading);
    set(ColReading,
        shown ? QStringLiteral("%1 %2").arg(number(*shown), s.step.unit).trimmed() : QString());
    QString result = AlignStepResult::outcomeText(s.outcome);
    if (!s.why.isEmpty())
        result += QStringLiteral(": ") + s.why;
    set(ColResult, result);
    // Keeps the step that just changed in view.
    TableSteps->scrollToItem(TableSteps->item(index, 0));
}

// Returns false when there is no result or when the write fails, and in the second case a warning
// box has already shown the reason.
bool FormAutoAlign::saveReportTo(const QString &path)
{
    if (!m_result)
        return false;
    QString error;
    if (AlignReport::write(*m_result, path, &error))
        return true;
    fail(tr("The report could not be saved to %1.").arg(path) + QStringLiteral("\n\n") + error);
    return false;
}

QString FormAutoAlign::proposedReportPath() const
{
    // The folder last saved to is used when it still exists; otherwise the Documents folder is
    // used.
    QString folder = setting(ReportFolderSetting);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The radio's identity as typed, or the data file's name.
    QString radio = TextDut->text().trimmed();
    if (radio.isEmpty() && m_radioName)
        radio = m_radioName();
    // Characters a file name cannot hold on some system become dashes.
    static const QRegularExpression unsafe(QStringLiteral(R"([\\/:*?"<>|\s]+)"));
    // Each run of unsafe characters becomes one dash: "RX 12/3" becomes "RX-12-3".
    radio.replace(unsafe, QStringLiteral("-"));
    // The run's start time names the file, so saving the same result again proposes the same name.
    // The form is year, month, day, then hour and minute.
    const QString stamp = (m_result ? m_result->started : QDateTime::currentDateTime())
                              .toString(QStringLiteral("yyyy-MM-dd-HHmm"));
    const QString name = radio.isEmpty() ? QStringLiteral("align-%1.pdf").arg(stamp)
                                         : QStringLiteral("align-%1-%2.pdf").arg(radio, stamp);
    return QDir(folder).filePath(name);
}

void FormAutoAlign::SaveReport()
{
    if (!m_result)
        return;
    QString path = QFileDialog::getSaveFileName(
        this, tr("Save Report"), proposedReportPath(),
        tr("PDF report (*.pdf);;HTML report (*.html);;JSON report (*.json);;"
           "JUnit XML report (*.xml)"));
    if (path.isEmpty())
        return;
    // A name whose extension no report format claims gets .pdf added, so "report" becomes
    // "report.pdf".
    if (!AlignReport::formatFor(path))
        path += QStringLiteral(".pdf");
    // The folder is remembered only after the report was saved.
    if (saveReportTo(path))
        SettingsStore::openSettings().setValue(QLatin1String(ReportFolderSetting),
                                               QFileInfo(path).absolutePath());
}

void FormAutoAlign::closeEvent(QCloseEvent *event)
{
    // A run left behind would key the transmitter with nobody watching.
    Stop();
    // The close always goes ahead once the stop has been asked for.
    event->accept();
}
