/*
 * Shows a modal error box for a port that would not open, with the caller's message and
 * PortDoctor's explanation of the result beneath it.
 */
#include "portopenmessage.h"

#include "appstate.h"
#include "portdoctor.h"

#include <QMessageBox>

void showPortOpenFailure(QWidget *parent, const QString &message, const PortOpenResult &result)
{
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(AppState::ApplicationTitle), message,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("PortOpenFailure"));
    box.setInformativeText(PortDoctor::explain(result));
    box.exec();
}
