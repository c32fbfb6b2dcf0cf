#include "velkor/scr/script_error.h"

namespace velkor::scr {

QString scriptErrorText(script_error e, const QString &a1, const QString &a2, const QString &a3)
{
    QString text;
    switch (e) {
    case script_error::unknown_member:
        text = QStringLiteral("%1 has no member '%2'");
        break;
    case script_error::not_a_signal:
        text = QStringLiteral("%1: %2 is not a signal (an analog input, filter or integrator)");
        break;
    case script_error::not_an_object:
        text = QStringLiteral("%1 expects an object");
        break;
    case script_error::bad_parameter:
        text = QStringLiteral("%1: invalid %2: %3");
        break;
    case script_error::processing_failed:
        text = QStringLiteral("%1: %2");
        break;
    case script_error::no_diagnose:
        text = QStringLiteral("the script defines no function diagnose()");
        break;
    case script_error::bad_interval:
        text = QStringLiteral(
            "diagnostic.interval must be a non-negative number of seconds, not %1");
        break;
    case script_error::call_too_long:
        text = QStringLiteral("the script did not return within %1 s and was stopped");
        break;
    }
    // Fill only the placeholders the text has, so that arguments containing '%' stay intact.
    if (text.contains(QLatin1String("%3")))
        return text.arg(a1, a2, a3);
    if (text.contains(QLatin1String("%2")))
        return text.arg(a1, a2);
    if (text.contains(QLatin1String("%1")))
        return text.arg(a1);
    return text;
}

} // namespace velkor::scr
