/*
 * Describes the reference list editors and pickers as constant data for the generic windows to
 * build from. Each function keeps its layout in a function-local static that is built on the first
 * call and returned by reference, so every caller shares one object for the program's life. Each
 * editor layout ends with the letter columns that copy an entry. Each column is tagged by code()
 * or title(), so a rename binds its values as a whole number or as text.
 */
#include "ReferenceWindows.h"
#include "ui/WindowNames.h"

namespace dabir::reference {

namespace {

// Marks a letter column that keeps the entry's code; a rename binds its values as whole numbers,
// and an empty code as NULL.
CopiedColumn code(const char* column) {
    return {QString::fromLatin1(column), CopiedColumn::Holds::Code};
}
// Marks a letter column that keeps the entry's title; its values are bound as the exact text.
CopiedColumn title(const char* column) {
    return {QString::fromLatin1(column), CopiedColumn::Holds::Title};
}

}  // namespace

const ListEditorLayout& subjectGroupsEditor() {
    static const ListEditorLayout layout{ui::names::kSubjectGroups,
                                         QStringLiteral("goroh_havale"),
                                         QStringLiteral("گروه هاي موضوعي"),
                                         QStringLiteral("ليست گروه های موضوعی"),
                                         {code("cod_goroh"), title("onvan_goroh")}};
    return layout;
}

const ListEditorLayout& unitsEditor() {
    // A unit is copied into two code/title pairs of a letter, so one edit becomes four UPDATEs,
    // run in this listed order.
    static const ListEditorLayout layout{
        ui::names::kUnits,
        QStringLiteral("list_vahed"),
        QStringLiteral("فرستنده / گیرنده"),
        QStringLiteral("ليست واحد ها"),
        {code("cod_vahed"), title("onvan_vahed"), code("cod_girande"), title("onvan_girande")}};
    return layout;
}

// Letters keep no code of a company or person, only its name.
const ListEditorLayout& companiesEditor() {
    // A single copied column, so a rename here issues one UPDATE.
    static const ListEditorLayout layout{ui::names::kCompanies,
                                         QStringLiteral("vahed_girande"),
                                         QStringLiteral("شرکت ها / اشخاص"),
                                         QStringLiteral("شرکت ها / اشخاص"),
                                         {title("shohrat_nam")}};
    return layout;
}

const PickerLayout& subjectPicker() {
    // Reads the same table as the subject groups editor and names that editor's window; its three
    // empty fields stay default.
    static const PickerLayout layout{ui::names::kSubjectPicker,
                                     QStringLiteral("goroh_havale"),
                                     QStringLiteral("id"),
                                     QStringLiteral("كد"),
                                     QStringLiteral("عنوان گروه"),
                                     {},
                                     {},
                                     {},
                                     ui::names::kSubjectGroups,
                                     false,
                                     QStringLiteral("انتخاب گروه موضوعي")};
    return layout;
}

const PickerLayout& companiesPicker() {
    // Fills every text field and passes true where the other two pickers pass false.
    static const PickerLayout layout{ui::names::kCompaniesPicker,
                                     QStringLiteral("vahed_girande"),
                                     QStringLiteral("ID"),
                                     QStringLiteral("کد"),
                                     QStringLiteral("نام شرکت"),
                                     QStringLiteral("كد "),
                                     QStringLiteral("نام شركت"),
                                     QStringLiteral("id"),
                                     ui::names::kCompanies,
                                     true,
                                     QStringLiteral("انتخاب شرکت / شخص")};
    return layout;
}

const PickerLayout& unitsPicker() {
    // Reads the units editor's table and leaves only one field empty.
    static const PickerLayout layout{ui::names::kUnitsPicker,
                                     QStringLiteral("list_vahed"),
                                     QStringLiteral("ID"),
                                     QStringLiteral("كد"),
                                     QStringLiteral("واحد گيرنده/فرستنده"),
                                     QStringLiteral("كد "),
                                     QStringLiteral("نام واحد"),
                                     {},
                                     ui::names::kUnits,
                                     false,
                                     QStringLiteral("انتخاب واحد گيرنده/فرستنده")};
    return layout;
}

}  // namespace dabir::reference
