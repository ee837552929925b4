#pragma once

#include "data/site/SiteConfig.h"

#include <QString>
#include <QWidget>

class QMenu;
class QStackedWidget;
class QTimer;

namespace dabir {
class Dataset;
}

namespace dabir::ui {
class AppContext;
class Forms;
}  // namespace dabir::ui

namespace dabir::app {

// The start window (TForm9): reads the site folder, assembles the connection string, opens the settings row
// of masolin, rewrites the work date and hands over to the login window. It stays alive, hidden, for the
// whole run, holding what the other windows read from it: the connection string, the open settings row and
// the work date.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    enum class State {
        Starting,     // shown, the show sequence has not finished
        HandingOver,  // the settings table is open, the hand-over timer runs
        Hidden,       // the login window has taken over
        Unreachable,  // the show sequence stopped before the settings table opened
    };

    StartWindow(ui::AppContext& context, ui::Forms& forms, QWidget* parent = nullptr);
    ~StartWindow() override;

    // Empty for an unrecognised site or before the show sequence assembled it.
    const QString& connectionString() const { return config_.connectionString; }
    // The settings row's `date` column, as the open table holds it; empty while the table is closed.
    QString workDate() const;
    Dataset* settingsTable() const { return settings_; }
    const site::StartupConfig& startupConfig() const { return config_; }

    State state() const { return state_; }
    bool serverPanelShown() const;

    // The show sequence; run once, the first time the window is shown.
    void runShowSequence();

signals:
    // The show sequence ended, successfully or not.
    void showSequenceFinished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildContent();
    void buildMenu();
    void openSettings();
    void deriveWorkDate();
    void handOver();
    void watchConnection();

    ui::AppContext& context_;
    ui::Forms& forms_;
    site::StartupConfig config_;
    Dataset* settings_;
    QTimer* handOverTimer_;
    QTimer* watchTimer_;
    QStackedWidget* pages_ = nullptr;
    QWidget* normalPage_ = nullptr;
    QWidget* serverPanel_ = nullptr;
    QMenu* menu_ = nullptr;
    State state_ = State::Starting;
    bool shownOnce_ = false;
    bool sequenceStarted_ = false;
};

// Month and day of a date text: the pieces after its last two "/", each padded to two digits. A text
// without "/" is taken as a day alone.
struct MonthDay {
    QString month;
    QString day;
};
MonthDay monthAndDay(const QString& dateText);

}  // namespace dabir::app
