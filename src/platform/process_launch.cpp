#include "platform/process_launch.h"

#include <QProcess>

#include "platform/log_categories.h"

bool start_detached(const std::string& program, const std::vector<std::string>& arguments) {
    // QProcess prepares everything before it forks, so the child of this threaded program calls
    // nothing that could wait on a lock another thread held; the started program is not our
    // child and never lingers as our zombie.
    QProcess process;
    process.setProgram(QString::fromStdString(program));
    QStringList list;
    for (const std::string& argument : arguments) list.append(QString::fromStdString(argument));
    process.setArguments(list);
    if (process.startDetached()) return true;
    qCWarning(log_launch).noquote()
        << "could not start" << process.program() << list << ":" << process.errorString();
    return false;
}
