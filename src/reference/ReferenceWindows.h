#pragma once

#include "ListEditor.h"
#include "ReferencePicker.h"

namespace dabir::reference {

// The three list editors and the three pickers, as data.
const ListEditorLayout& subjectGroupsEditor();  // Tform1
const ListEditorLayout& unitsEditor();          // Tform2
const ListEditorLayout& companiesEditor();      // Tform3
const PickerLayout& subjectPicker();            // TForm11
const PickerLayout& companiesPicker();          // TForm13
const PickerLayout& unitsPicker();              // TForm26

}  // namespace dabir::reference
