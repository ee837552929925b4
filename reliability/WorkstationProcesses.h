#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace dabir::reliability {

class Office;

// The workstations of an office, each its own process of reliability_workstation (beside this program)
// started in the site folder; their output goes to logs/<name>.out.
class WorkstationProcesses {
public:
    explicit WorkstationProcesses(Office& office);
    ~WorkstationProcesses();

    // Starts workstation `name` for `user` in `role`; its log is the office's log of that name. The user
    // logs in with the office's password, and the workstation waits for the office's go file before it
    // works. Returns once the workstation logged in (or ended): starting at the very same moment, two
    // workstations' start windows would compete for the settings row, which is not what is measured here.
    void start(const QString& name, const QString& user, const QString& role, const QStringList& options);

    // Waits until the named workstations (all when empty) ended; those still running after `timeoutMs` are
    // killed and count as not finished.
    void wait(const QStringList& names, int timeoutMs);

    QStringList names(const QString& prefix = {}) const;
    QStringList logs(const QString& prefix) const;

    int crashed() const;     // ended by a signal
    int failed() const;      // ended with another exit code than 0
    int unfinished() const;  // killed by wait() after its time

private:
    struct Workstation {
        QString name;
        std::unique_ptr<QProcess> process;
        bool killed = false;
    };

    Office& office_;
    QString program_;
    std::vector<Workstation> workstations_;
};

}  // namespace dabir::reliability
