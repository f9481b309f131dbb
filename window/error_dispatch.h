#pragma once
// The one place where an error that leaves a handler or a timer tick is
// caught and shown. Qt never sees an exception leave a slot.
#include <QString>

#include <exception>
#include <string>

#include "base/errors.h"

namespace horavant {

// The title of every error box: set once at start from the program's file name.
void SetApplicationTitle(QString title);
const QString& ApplicationTitle();

// The text an error box shows: the message with its period, and a quoted
// text longer than kQuotedTextShown characters cut to its start and its end,
// with its length said after the message, so that the box fits the screen
// whatever the user typed.
inline constexpr int kQuotedTextShown = 120;
QString ErrorBoxShownText(const std::string& message);

// What happens to a caught error: the floating-point environment is set up
// again, the widget holding the mouse drops its mode, and a modal box owned
// by the application shows the message (with its period), one OK button and
// the critical icon. Returns when the user has pressed OK.
void ShowError(const std::string& message);

// Runs one handler. Whatever the handler changed before an error stays.
template <typename Handler>
void Dispatch(Handler&& handler) noexcept {
    try {
        handler();
    } catch (const Exception& error) {
        ShowError(error.Message());
    } catch (const std::exception& error) {
        ShowError(error.what());
    } catch (...) {
        ShowError("Unknown error");
    }
}

}  // namespace horavant
