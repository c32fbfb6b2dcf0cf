#include "script/script_error.h"

#include <stdexcept>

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
        text = QStringLiteral("diagnostic.%1 must be a non-negative number of seconds, not %2");
        break;
    case script_error::call_too_long:
        text = QStringLiteral("the script did not return within %1 s and was stopped");
        break;
    case script_error::unknown_choice:
        text = QStringLiteral("unknown %1 (use %2)");
        break;
    case script_error::out_of_range:
        text = QStringLiteral("%1 must lie between %2 and %3");
        break;
    case script_error::reason_missing:
        text = QStringLiteral("missing");
        break;
    case script_error::reason_not_number:
        text = QStringLiteral("not a finite number");
        break;
    case script_error::reason_not_whole:
        text = QStringLiteral("not a whole number");
        break;
    case script_error::reason_not_boolean:
        text = QStringLiteral("not true or false");
        break;
    case script_error::reason_not_positive:
        text = QStringLiteral("must be positive");
        break;
    case script_error::reason_negative:
        text = QStringLiteral("must not be negative");
        break;
    case script_error::reason_not_lines:
        text = QStringLiteral("not an array of spectrum lines");
        break;
    case script_error::reason_not_mode:
        text = QStringLiteral("neither \"amplitude\" nor \"phase\"");
        break;
    case script_error::reason_no_rotation:
        text = QStringLiteral("must be positive (is the rotation frequency measured?)");
        break;
    case script_error::reason_too_deep:
        text = QStringLiteral("nested deeper than %1 levels or an array longer than %2");
        break;
    case script_error::reason_above_spectrum:
        text = QStringLiteral("lies above the spectrum's last line at %1 Hz");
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

namespace velkor::scr {

void throwInvalid(script_error e, const QString &a1, const QString &a2, const QString &a3)
{
    throw std::invalid_argument(scriptErrorText(e, a1, a2, a3).toStdString());
}

} // namespace velkor::scr
