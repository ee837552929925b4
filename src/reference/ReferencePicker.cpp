#include "ReferencePicker.h"
