#pragma once

#include <QString>
#include <QStringList>

namespace dabir::reliability {

// The PostgreSQL server under the office, stopped and started through pg_ctl. DABIR_RELIABILITY_PGCTL holds
// the command up to its action, for example "runuser -u postgres -- .../pg_ctl -D .../data -l
// .../server.log"; scripts/reliability sets it for the server it started.
class ServerControl {
public:
    // Throws DataError when DABIR_RELIABILITY_PGCTL is not set.
    ServerControl();

    // "fast" ends the sessions and stops as an administrator would; "immediate" kills the server outright, as
    // a power cut would, leaving recovery to the next start.
    void stop(const QString& mode);
    // Starts the server again with the options it last ran with, and waits until it accepts connections.
    void start();

private:
    void run(const QStringList& action);

    QStringList command_;
};

}  // namespace dabir::reliability
