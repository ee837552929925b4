/*
 * Sets a SANE device's scan options from ScanSettings through the open handle. apply sets the mode
 * first, then the bit depth, then the resolution, and stops at the first refusal, returning its
 * status text. find looks an option up by name, and settable keeps only options that are active
 * and settable. nearest moves a wanted number onto the option's range or word list, and set sends
 * the value to the device. An option the device lacks, or won't let be set now, is skipped and
 * gives an empty reason rather than an error.
 */
#include "SaneOptions.h"

#include <QStringList>

#include <sane/saneopts.h>
#include <algorithm>
#include <cmath>

namespace dabir::scanning {

namespace {

// Formats an error as "name: status", with the status text from sane_strstatus.
QString statusText(const char* what, SANE_Status status) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sane_strstatus(status)));
}

// Fixed-point words must go through SANE_UNFIX, while integer words convert directly.
double toNumber(const SANE_Option_Descriptor& option, SANE_Word word) {
    return option.type == SANE_TYPE_FIXED ? SANE_UNFIX(word) : double(word);
}

}  // namespace

// Each list holds the SANE standard name first, then other names devices use. setMode tries them
// in this order, ignoring case.
QStringList SaneOptions::modeNames(ColourMode mode) {
    switch (mode) {
        case ColourMode::Colour:
            return {QStringLiteral(SANE_VALUE_SCAN_MODE_COLOR), QStringLiteral("Colour"),
                    QStringLiteral("RGB")};
        case ColourMode::Grey:
            return {QStringLiteral(SANE_VALUE_SCAN_MODE_GRAY), QStringLiteral("Grey"),
                    QStringLiteral("Grayscale")};
        case ColourMode::BlackAndWhite:
            return {QStringLiteral(SANE_VALUE_SCAN_MODE_LINEART), QStringLiteral("Binary"),
                    QStringLiteral("Black & White")};
    }
    return {};
}

double SaneOptions::nearest(const SANE_Option_Descriptor& option, double wanted) {
    if (option.constraint_type == SANE_CONSTRAINT_RANGE) {
        const SANE_Range& range = *option.constraint.range;
        const double low = toNumber(option, range.min);
        const double high = toNumber(option, range.max);
        const double step = toNumber(option, range.quant);
        // Clamps into the range, then snaps to the step counted from low. min(high) stops rounding
        // up from passing the maximum. For example, with range 75 to 600 step 50, a wanted 300
        // gives (300-75)/50 = 4.5, which rounds to 5 and gives 325. A wanted 600 rounds to 11
        // steps, 625, and is held at 600.
        double value = std::clamp(wanted, low, high);
        if (step > 0)
            value = std::min(high, low + std::round((value - low) / step) * step);
        return value;
    }
    if (option.constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        const SANE_Word* list = option.constraint.word_list;  // list[0] is the count
        // The first entry always replaces best, and a later one replaces it only when strictly
        // closer, so ties keep the earlier entry. With {200, 300} and a wanted 250, the result is
        // 200. An empty list returns wanted unchanged.
        double best = wanted;
        for (int i = 1; i <= list[0]; ++i) {
            const double value = toNumber(option, list[i]);
            if (i == 1 || std::abs(value - wanted) < std::abs(best - wanted))
                best = value;
        }
        return best;
    }
    return wanted;
}

int SaneOptions::find(const char* name) const {
    // Option 0 holds the number of options, which bounds the search. If it cannot be read, -1 is
    // returned, and settable turns that into null.
    const SANE_Option_Descriptor* count = sane_get_option_descriptor(handle_, 0);
    SANE_Int options = 0;
    if (!count ||
        sane_control_option(handle_, 0, SANE_ACTION_GET_VALUE, &options, nullptr) != SANE_STATUS_GOOD)
        return -1;
    // The search starts at 1 to skip the count option itself.
    for (int i = 1; i < options; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, i);
        if (option && option->name && qstrcmp(option->name, name) == 0)
            return i;
    }
    return -1;
}

// The option at `index` when the device lets it be set now.
const SANE_Option_Descriptor* SaneOptions::settable(int index) const {
    if (index < 0)
        return nullptr;
    const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle_, index);
    if (!option || !SANE_OPTION_IS_ACTIVE(option->cap) || !SANE_OPTION_IS_SETTABLE(option->cap))
        return nullptr;
    return option;
}

QString SaneOptions::set(int index, void* value) {
    const SANE_Status status = sane_control_option(handle_, index, SANE_ACTION_SET_VALUE, value, nullptr);
    if (status != SANE_STATUS_GOOD)
        return statusText(sane_get_option_descriptor(handle_, index)->name, status);
    return {};
}

QString SaneOptions::apply(const ScanSettings& settings) {
    // setMode sets this only when black-and-white had to fall back to a grey mode.
    bool greyForLineart = false;
    QString reason = setMode(settings.mode, greyForLineart);
    if (reason.isEmpty()) {
        // Lineart through grey wants one bit; a grey or colour page eight, not sixteen.
        const bool oneBit = greyForLineart;
        // Grey and colour ask for 8 bits. Black-and-white through a real lineart mode leaves the
        // depth as the device has it. Lineart scanned through grey asks for 1 bit. A non-integer
        // depth option is left alone.
        if (const SANE_Option_Descriptor* depth = settable(find(SANE_NAME_BIT_DEPTH));
            depth && depth->type == SANE_TYPE_INT && settings.mode != ColourMode::BlackAndWhite)
            reason = setNumber(SANE_NAME_BIT_DEPTH, 8);
        else if (depth && depth->type == SANE_TYPE_INT && oneBit)
            reason = setNumber(SANE_NAME_BIT_DEPTH, 1);
    }
    // Resolution is only tried once mode and depth were accepted, so a refusal reported earlier is
    // not overwritten.
    if (reason.isEmpty())
        reason = setNumber(SANE_NAME_SCAN_RESOLUTION, settings.resolution);
    return reason;
}

QString SaneOptions::setMode(ColourMode mode, bool& greyForLineart) {
    const int index = find(SANE_NAME_SCAN_MODE);
    const SANE_Option_Descriptor* option = settable(index);
    if (!option || option->type != SANE_TYPE_STRING || option->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return {};
    QStringList offered;
    for (const SANE_String_Const* name = option->constraint.string_list; *name; ++name)
        offered << QString::fromUtf8(*name);
    auto pick = [&offered](ColourMode wanted) -> QString {
        for (const QString& name : modeNames(wanted))
            for (const QString& device : offered)
                if (device.compare(name, Qt::CaseInsensitive) == 0)
                    return device;
        return {};
    };
    QString chosen = pick(mode);
    // Black-and-white falls back to grey, and greyForLineart is set only if a grey name was
    // actually found.
    if (chosen.isEmpty() && mode == ColourMode::BlackAndWhite) {
        chosen = pick(ColourMode::Grey);
        greyForLineart = !chosen.isEmpty();
    }
    // Colour with no matching name also falls back to grey. If nothing matches, the device keeps
    // its current mode and no error is returned.
    if (chosen.isEmpty())
        chosen = pick(ColourMode::Grey);
    if (chosen.isEmpty())
        return {};
    QByteArray value = chosen.toUtf8();
    // The string is zero-padded to at least the option's declared size, and at least one byte past
    // its length so it stays terminated.
    value.resize(qMax<qsizetype>(value.size() + 1, option->size), '\0');
    return set(index, value.data());
}

QString SaneOptions::setNumber(const char* name, double wanted) {
    const int index = find(name);
    const SANE_Option_Descriptor* option = settable(index);
    // Only single-word numbers are set; array options, whose size is larger than one word, are
    // skipped.
    if (!option || (option->type != SANE_TYPE_INT && option->type != SANE_TYPE_FIXED) ||
        option->size != sizeof(SANE_Word))
        return {};
    const double value = nearest(*option, wanted);
    // Integers are rounded to the nearest whole number, and fixed values are converted with
    // SANE_FIX.
    SANE_Word word = option->type == SANE_TYPE_FIXED ? SANE_FIX(value) : SANE_Word(std::lround(value));
    return set(index, &word);
}

}  // namespace dabir::scanning
