/*
 * Renames the entries of a reference list through its editor window, pressing buttons by object
 * name as a clerk would, until the stop file appears. work walks codes and rounds in turn; each
 * rename locates the entry, presses Edit, types the new title and presses Save. A rename counts
 * only if the editor left entry state and no box appeared.
 */
#include "TitleRenamer.h"

#include "OfficeWorkstation.h"
#include "WorkstationLog.h"

#include "data/DataError.h"
#include "data/Dataset.h"
#include "reference/ListEditor.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

namespace dabir::reliability {

// For example, ("goroh_havale", 4, 2) gives "O'Neil goroh_havale 4 r2".
QString entryTitle(const QString& table, int code, int round) {
    return QStringLiteral("O'Neil %1 %2 r%3").arg(table).arg(code).arg(round);
}

TitleRenamer::TitleRenamer(OfficeWorkstation& workstation, WorkstationLog& log)
    : workstation_(workstation), log_(log) {}

int TitleRenamer::work(const QString& editor, int codes, int pauseMs, const QString& stopFile) {
    open(editor);
    int renames = 0;
    for (int turn = 0; !QFile::exists(stopFile); ++turn) {
        // codes must be positive. With codes 6, turn 0 is code 1 round 1, turn 5 is code 6 round 1
        // and turn 6 is code 1 round 2; rounds start at 1, so no rename repeats a seeded round-0
        // title.
        if (rename(1 + turn % codes, 1 + turn / codes))
            ++renames;
        hands::pause(pauseMs);
    }
    close();
    return renames;
}

void TitleRenamer::open(const QString& editor) {
    editor_ = workstation_.forms().find<reference::ListEditor>(editor);
    if (!editor_)
        throw DataError(QStringLiteral("no list editor %1").arg(editor));
    editor_->show();
}

void TitleRenamer::close() {
    // An edit left open is cancelled before Exit is pressed.
    if (editor_->inEntryState())
        press("CancelButton");
    press("ExitButton");
}

bool TitleRenamer::rename(int code, int round) {
    if (editor_->inEntryState())
        press("CancelButton");  // what an earlier failure left open
    const int boxesBefore = workstation_.prompter().boxesShown();
    Dataset* list = editor_->listTable();
    // locate makes the row with this code current; a closed list or a missing code skips the
    // rename without a click.
    if (!list->isOpen() || !list->locate(QStringLiteral("cod"), code))
        return false;
    press("EditButton");
    if (!editor_->inEntryState())
        return false;
    const QString title = entryTitle(editor_->layout().table, code, round);
    hands::type(editor_->titleBox(), title);
    press("SaveButton");
    // Still in entry state means the save did not go through, and a changed box count means a box
    // appeared since this rename began.
    if (editor_->inEntryState() || workstation_.prompter().boxesShown() != boxesBefore)
        return false;
    log_.write(QStringLiteral("renamed"), {editor_->layout().table, QString::number(code), title});
    return true;
}

// Looked up by object name on every press; a missing button throws.
void TitleRenamer::press(const char* buttonName) {
    auto* button = editor_->findChild<QPushButton*>(QString::fromLatin1(buttonName));
    if (!button)
        throw DataError(
            QStringLiteral("%1 has no button %2").arg(editor_->objectName(), QLatin1String(buttonName)));
    hands::click(button);
}

}  // namespace dabir::reliability
