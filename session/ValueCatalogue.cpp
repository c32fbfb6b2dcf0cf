#include "ValueCatalogue.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <vector>

namespace velkord::session {

namespace {

using Q = Quantity;
using R = Role;

constexpr bool checked = true;
constexpr bool unchecked = false;
constexpr unsigned S = Spread;
constexpr unsigned SL = Spread | TooLarge;

// One row: a key, or a pattern of keys in which
//   <n> is a step number, <m> a run's digit (0 the initial run), <j> a plane's digit,
//   <p> a measuring point (a to h), <s> the speed suffix of a multi-plane key (none for the
//   first speed, _s2, _s3...), <d> any number, <method> a multi-plane solver (lsq, tikhonov,
//   minmax), <key> any key.
struct Row
{
    const char *pattern;
    Quantity quantity;
    Role role;
    bool checked;
    unsigned partners;
    const char *caption;
    bool signedValue = false;
    // The key of its phase, for an amplitude that is drawn as a vector with it: written with the
    // row's tokens, which stand for what they matched in the key.
    const char *phase = nullptr;
    // A choice of the operator's that means "none" until typed (a field that may stay empty).
    bool optional = false;
};

constexpr bool unsignedValue = false;
constexpr const char *noPhase = nullptr;
constexpr bool optional = true;

#define CAPTION(text) QT_TRANSLATE_NOOP("Labels", text)

// The names are the file format's and stay as they are spelled there, misspellings included
// (`_angel` for an angle, `start_radius_weigth`).
const Row rows[] = {
    // Start data.
    { "start_balancing_accuracy", Q::Plain, R::Setting, checked, 0,
        CAPTION("Класс точности балансировки G") },
    { "start_acceptable_residual_imbalance", Q::Unbalance, R::Computed, checked, 0,
        CAPTION("Допустимый остаточный дисбаланс, г·мм") },
    { "start_speed", Q::Plain, R::Setting, checked, 0, CAPTION("Скорость вращения, об/мин") },
    { "start_speed_<j>", Q::Plain, R::Setting, checked, 0, nullptr },
    { "start_radius_weigth", Q::Length, R::Setting, checked, 0,
        CAPTION("Радиус установки грузов, мм") },
    { "start_rotor_mass", Q::RotorMass, R::Setting, checked, 0, CAPTION("Масса ротора, кг") },
    // The vibration above which the scripts call for balancing.
    { "start_rms", Q::Vibration, R::Setting, checked, 0, CAPTION("Пороговое СКЗ") },
    // The tachometer's trigger level, of either sign.
    { "start_tacho", Q::Plain, R::Setting, checked, 0, CAPTION("Уровень тахометра"), true },
    { "start_vibr_sign", Q::Plain, R::Setting, checked, 0, CAPTION("Источник сигнала вибрации") },
    { "start_drill_diameter", Q::Length, R::Setting, checked, 0, CAPTION("Диаметр сверла, мм") },
    { "start_material_density", Q::Plain, R::Setting, checked, 0,
        CAPTION("Плотность материала, г/см³") },
    // Along the shaft from one end, for sharing the permissible unbalance between two planes.
    { "start_bearing_a_position", Q::Length, R::Setting, checked, 0,
        CAPTION("Положение опоры A, мм") },
    { "start_bearing_b_position", Q::Length, R::Setting, checked, 0,
        CAPTION("Положение опоры B, мм") },
    { "start_gravity_position", Q::Length, R::Setting, checked, 0,
        CAPTION("Положение центра масс ротора, мм") },
    { "start_plane1_position", Q::Length, R::Setting, checked, 0,
        CAPTION("Положение плоскости коррекции 1, мм") },
    { "start_plane2_position", Q::Length, R::Setting, checked, 0,
        CAPTION("Положение плоскости коррекции 2, мм") },
    { "start_machine_group", Q::Plain, R::Setting, checked, 0, nullptr },
    { "start_foundation", Q::Plain, R::Setting, checked, 0, nullptr },
    { "start_planes", Q::Plain, R::Setting, checked, 0, nullptr },
    { "start_points", Q::Plain, R::Setting, checked, 0, nullptr },
    { "start_speeds", Q::Plain, R::Setting, checked, 0, nullptr },

    // Switches and the state of the research.
    { "flag_calculated_step", Q::Plain, R::Flag, unchecked, 0, nullptr },
    { "flag_completed_research", Q::Plain, R::Flag, unchecked, 0, nullptr },
    { "flag_correct_start_data", Q::Plain, R::Flag, unchecked, 0, nullptr },
    { "flag_correction_drilling", Q::Plain, R::Flag, unchecked, 0, nullptr },
    { "flag_input_dci_values", Q::Plain, R::Flag, unchecked, 0, nullptr },
    { "flag_minmax", Q::Plain, R::Flag, unchecked, 0, nullptr },
    { "flag_trial_left_on", Q::Plain, R::Flag, unchecked, 0, nullptr },
    { "flag_trim_balancing", Q::Plain, R::Flag, unchecked, 0, nullptr },

    // What the runs measure: at the points A and B (a to h in the multi-plane method) in the
    // initial run (0), with a trial weight (1, 2...) and in the control run (result).
    { "step<n>_vibration_<p><m><s>", Q::Vibration, R::Reading, checked, S, nullptr,
        unsignedValue, "step<n>_phase_<p><m><s>" },
    { "step<n>_phase_<p><m><s>", Q::Angle, R::Reading, checked, S, nullptr },
    { "step<n>_rms_<p><m><s>", Q::Vibration, R::Reading, checked, 0, nullptr },
    { "step5_vibration_result", Q::Vibration, R::Reading, checked, S,
        CAPTION("Вибрация контрольного пуска"),
        unsignedValue, "step5_phase_result" },
    { "step5_phase_result", Q::Angle, R::Reading, checked, S,
        CAPTION("Фаза контрольного пуска, °") },
    { "step7_vibration_result", Q::Vibration, R::Reading, checked, S,
        CAPTION("Вибрация контрольного пуска"),
        unsignedValue, "step7_phase_result" },
    { "step7_vibration_a_result", Q::Vibration, R::Reading, checked, S,
        CAPTION("Вибрация контрольного пуска, точка А"),
        unsignedValue, "step7_phase_a_result" },
    { "step7_phase_a_result", Q::Angle, R::Reading, checked, S,
        CAPTION("Фаза контрольного пуска, точка А, °") },
    { "step7_vibration_b_result", Q::Vibration, R::Reading, checked, S,
        CAPTION("Вибрация контрольного пуска, точка B"),
        unsignedValue, "step7_phase_b_result" },
    { "step7_phase_b_result", Q::Angle, R::Reading, checked, S,
        CAPTION("Фаза контрольного пуска, точка B, °") },
    { "step<n>_vibration_result", Q::Vibration, R::Reading, checked, S, nullptr,
        unsignedValue, "step<n>_phase_result" },
    { "step<n>_phase_result", Q::Angle, R::Reading, checked, S, nullptr },
    { "step<n>_rms_result", Q::Vibration, R::Reading, checked, 0, nullptr },
    { "step<n>_vibration_<p>_result<s>", Q::Vibration, R::Reading, checked, S, nullptr,
        unsignedValue, "step<n>_phase_<p>_result<s>" },
    { "step<n>_phase_<p>_result<s>", Q::Angle, R::Reading, checked, S, nullptr },
    { "step<n>_rms_<p>_result<s>", Q::Vibration, R::Reading, checked, 0, nullptr },
    { "step1_instab_freq", Q::Percent, R::Reading, checked, 0,
        CAPTION("Нестабильность частоты вращения") },
    { "step<n>_instab_freq", Q::Percent, R::Reading, checked, 0, nullptr },
    { "step<n>_freq", Q::Frequency, R::Reading, checked, 0, nullptr },
    { "step<n>_spectrum_<p><s>", Q::Plain, R::Recording, unchecked, 0, nullptr },
    // The one spectrum of a research of older files, shown when no run has its own.
    { "spectrum", Q::Plain, R::Recording, unchecked, 0, nullptr },
    { "step<n>_recording", Q::Plain, R::Recording, unchecked, 0, nullptr },
    { "step<n>_doubtful", Q::Plain, R::Recording, unchecked, 0, nullptr },
    { "step1_test_balance", Q::Plain, R::Flag, unchecked, 0, CAPTION("Требуется балансировка") },
    { "step5_test_balance", Q::Plain, R::Flag, unchecked, 0,
        CAPTION("Требуется балансировка после коррекции") },
    { "step<n>_test_balance", Q::Plain, R::Flag, unchecked, 0, nullptr },

    // Trial and mounted weights as typed.
    { "step2_input_mass", Q::Mass, R::Input, checked, 0, CAPTION("Масса пробного груза, г") },
    { "step2_input_angel", Q::Angle, R::Input, checked, 0, CAPTION("Угол пробного груза, °") },
    { "step4_input_mass", Q::Mass, R::Input, checked, 0,
        CAPTION("Установленная масса корректирующего груза, г") },
    { "step4_input_phase", Q::Angle, R::Input, checked, 0,
        CAPTION("Угол установленного корректирующего груза, °") },
    { "step6_input_mass_1", Q::Mass, R::Input, checked, 0,
        CAPTION("Установленная масса в плоскости 1, г") },
    { "step6_input_angel_1", Q::Angle, R::Input, checked, 0,
        CAPTION("Угол установленного груза в плоскости 1, °") },
    { "step6_input_mass_2", Q::Mass, R::Input, checked, 0,
        CAPTION("Установленная масса в плоскости 2, г") },
    { "step6_input_angel_2", Q::Angle, R::Input, checked, 0,
        CAPTION("Угол установленного груза в плоскости 2, °") },
    { "step<n>_input_mass", Q::Mass, R::Input, checked, 0, nullptr },
    { "step<n>_input_angel", Q::Angle, R::Input, checked, 0, nullptr },
    { "step<n>_input_phase", Q::Angle, R::Input, checked, 0, nullptr },
    { "step<n>_input_mass_<j>", Q::Mass, R::Input, checked, 0, nullptr },
    { "step<n>_input_angel_<j>", Q::Angle, R::Input, checked, 0, nullptr },
    // The multi-plane solution's options: regularization, and each plane's holes and stock.
    { "step<n>_input_regularization", Q::Plain, R::Input, checked, 0, nullptr, unsignedValue, noPhase,
        optional },
    { "step<n>_input_holes_<j>", Q::Plain, R::Input, checked, 0, nullptr, unsignedValue, noPhase,
        optional },
    { "step<n>_input_hole_angle_<j>", Q::Angle, R::Input, checked, 0, nullptr, unsignedValue, noPhase,
        optional },
    { "step<n>_input_stock_mass_<j>", Q::Mass, R::Input, checked, 0, nullptr, unsignedValue, noPhase,
        optional },
    { "step<n>_input_stock_sizes_<j>", Q::Plain, R::Input, checked, 0, nullptr, unsignedValue, noPhase,
        optional },

    // Results of the calculations.
    { "step2_calc_mass", Q::Mass, R::Computed, checked, 0,
        CAPTION("Рекомендуемая масса пробного груза, г") },
    { "step<n>_calc_mass", Q::Mass, R::Computed, checked, 0, nullptr },
    // The four-run method: the circles of the trial runs and the effect of the trial weight.
    { "step<n>_circle<d>_x<d>", Q::Vibration, R::Computed, checked, 0, nullptr },
    { "step<n>_circle<d>_y<d>", Q::Vibration, R::Computed, checked, 0, nullptr },
    { "step<n>_calc_ok", Q::Vibration, R::Computed, checked, SL, nullptr },
    { "step<n>_calc_ok_x", Q::Vibration, R::Computed, checked, 0, nullptr },
    { "step<n>_calc_ok_y", Q::Vibration, R::Computed, checked, 0, nullptr },
    { "step5_final_phase_vibration_a2", Q::Angle, R::Computed, unchecked, 0, nullptr },
    // Influence coefficients (mm/s per g) and the trial weight's effect (mm/s).
    { "step4_dci", Q::Coefficient, R::Computed, checked, SL,
        CAPTION("Коэффициент влияния, мм/с/г") },
    { "step4_dci_phase", Q::Angle, R::Computed, checked, S,
        CAPTION("Фаза коэффициента влияния, °") },
    { "step<n>_dci", Q::Coefficient, R::Computed, checked, SL, nullptr },
    { "step<n>_dci_phase", Q::Angle, R::Computed, checked, S, nullptr },
    { "step<n>_dci_<p><j><s>", Q::Coefficient, R::Computed, checked, SL, nullptr },
    { "step<n>_dci_phase_<p><j><s>", Q::Angle, R::Computed, checked, S, nullptr },
    { "step3_da1_mass", Q::Vibration, R::Computed, checked, SL,
        CAPTION("Изменение вибрации от пробного груза") },
    { "step3_da1_phase", Q::Angle, R::Computed, checked, S,
        CAPTION("Фаза изменения вибрации от пробного груза, °") },
    { "step<n>_da<j>_mass", Q::Vibration, R::Computed, checked, SL, nullptr },
    { "step<n>_da<j>_phase", Q::Angle, R::Computed, checked, S, nullptr },
    { "step<n>_da<j>", Q::Vibration, R::Computed, checked, SL, nullptr },
    { "step<n>_db<j>", Q::Vibration, R::Computed, checked, SL, nullptr },
    { "step<n>_db<j>_phase", Q::Angle, R::Computed, checked, S, nullptr },
    // The correction and the unbalance of one plane.
    { "step4_blnc_mass", Q::Mass, R::Computed, checked, SL,
        CAPTION("Масса корректирующего груза, г"),
        unsignedValue, "step4_blnc_phase" },
    { "step4_blnc_phase", Q::Angle, R::Computed, checked, S,
        CAPTION("Угол корректирующего груза, °") },
    { "step4_disblnc_mass", Q::Mass, R::Computed, checked, SL,
        CAPTION("Дисбаланс (масса на радиусе установки), г"),
        unsignedValue, "step4_disblnc_phase" },
    { "step4_disblnc_phase", Q::Angle, R::Computed, checked, S, CAPTION("Угол дисбаланса, °") },
    { "step4_disblnc_residual", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Дисбаланс до балансировки, г·мм") },
    { "step5_blnc_mass", Q::Mass, R::Computed, checked, SL,
        CAPTION("Масса дополнительного корректирующего груза по контрольному пуску, г"),
        unsignedValue, "step5_blnc_phase" },
    { "step5_blnc_phase", Q::Angle, R::Computed, checked, S,
        CAPTION("Угол дополнительного корректирующего груза, °") },
    { "step5_disblnc_mass", Q::Mass, R::Computed, checked, SL,
        CAPTION("Остаточный дисбаланс (масса на радиусе установки), г"),
        unsignedValue, "step5_disblnc_phase" },
    { "step5_disblnc_phase", Q::Angle, R::Computed, checked, S,
        CAPTION("Угол остаточного дисбаланса, °") },
    { "step5_disblnc_residual", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Остаточный дисбаланс по контрольному пуску, г·мм") },
    { "step6_blnc_mass", Q::Mass, R::Computed, checked, SL,
        CAPTION("Масса корректирующего груза, г"),
        unsignedValue, "step6_blnc_angel" },
    { "step6_blnc_angel", Q::Angle, R::Computed, checked, S,
        CAPTION("Угол установки корректирующего груза, °") },
    { "step6_disblnc_residual", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Дисбаланс до балансировки, г·мм") },
    { "step<n>_blnc_mass", Q::Mass, R::Computed, checked, SL, nullptr,
        unsignedValue, "step<n>_blnc_phase" },
    { "step<n>_blnc_phase", Q::Angle, R::Computed, checked, S, nullptr },
    { "step<n>_blnc_angel", Q::Angle, R::Computed, checked, S, nullptr },
    { "step<n>_disblnc_mass", Q::Mass, R::Computed, checked, SL, nullptr,
        unsignedValue, "step<n>_disblnc_phase" },
    { "step<n>_disblnc_phase", Q::Angle, R::Computed, checked, S, nullptr },
    { "step<n>_disblnc_residual", Q::Unbalance, R::Computed, checked, SL, nullptr },
    // The corrections and unbalances of two or more planes: "vibration" names the masses.
    { "step6_disblnc_residual_1", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Дисбаланс до балансировки в плоскости 1, г·мм") },
    { "step6_disblnc_residual_2", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Дисбаланс до балансировки в плоскости 2, г·мм") },
    { "step6_disblnc_residual_summ", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Дисбаланс до балансировки, сумма плоскостей, г·мм") },
    { "step7_disblnc_residual_1", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Остаточный дисбаланс в плоскости 1 по контрольному пуску, г·мм") },
    { "step7_disblnc_residual_2", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Остаточный дисбаланс в плоскости 2 по контрольному пуску, г·мм") },
    { "step7_disblnc_residual_summ", Q::Unbalance, R::Computed, checked, SL,
        CAPTION("Остаточный дисбаланс по контрольному пуску, сумма плоскостей, г·мм") },
    { "step7_blnc_vibration_1", Q::Mass, R::Computed, checked, SL,
        CAPTION("Дополнительный корректирующий груз в плоскости 1 по контрольному пуску, г"),
        unsignedValue, "step7_blnc_phase_1" },
    { "step7_blnc_vibration_2", Q::Mass, R::Computed, checked, SL,
        CAPTION("Дополнительный корректирующий груз в плоскости 2 по контрольному пуску, г"),
        unsignedValue, "step7_blnc_phase_2" },
    { "step<n>_blnc_vibration_<j>", Q::Mass, R::Computed, checked, SL, nullptr,
        unsignedValue, "step<n>_blnc_phase_<j>" },
    { "step<n>_blnc_phase_<j>", Q::Angle, R::Computed, checked, S, nullptr },
    { "step<n>_disblnc_vibration_<j>", Q::Mass, R::Computed, checked, SL, nullptr,
        unsignedValue, "step<n>_disblnc_phase_<j>" },
    { "step<n>_disblnc_phase_<j>", Q::Angle, R::Computed, checked, S, nullptr },
    { "step<n>_disblnc_residual_<j>", Q::Unbalance, R::Computed, checked, SL, nullptr },
    { "step<n>_disblnc_residual_summ", Q::Unbalance, R::Computed, checked, SL, nullptr },
    // The vibration predicted after the correction: one plane's range (a prefix of its partners
    // only), and at each point (and speed) of the two- and multi-plane solutions.
    { "step<n>_residual", Q::Vibration, R::Computed, unchecked, Range, nullptr },
    { "step<n>_residual_<p><s>", Q::Vibration, R::Computed, unchecked, Range, nullptr },
    { "step<n>_residual_phase_<p><s>", Q::Angle, R::Computed, unchecked, 0, nullptr },
    // The multi-plane solution: its conditioning, the largest residual vibration it leaves, and
    // the methods compared when the planes hardly differ.
    { "step<n>_condition", Q::Plain, R::Computed, unchecked, 0, nullptr },
    { "step<n>_largest_residual", Q::Vibration, R::Computed, unchecked, 0, nullptr },
    { "step<n>_singular_<j>", Q::Plain, R::Computed, unchecked, 0, nullptr },
    { "step<n>_dependence_<j>", Q::Plain, R::Computed, unchecked, 0, nullptr },
    { "step<n>_compare_<method>_mass_<j>", Q::Mass, R::Computed, unchecked, 0, nullptr },
    { "step<n>_compare_<method>_angle_<j>", Q::Angle, R::Computed, unchecked, 0, nullptr },
    { "step<n>_compare_<method>_total_mass", Q::Mass, R::Computed, unchecked, 0, nullptr },
    { "step<n>_compare_<method>_largest", Q::Vibration, R::Computed, unchecked, 0, nullptr },
    { "step<n>_compare_<method>_rms", Q::Vibration, R::Computed, unchecked, 0, nullptr },
    { "step<n>_compare_regularization", Q::Plain, R::Computed, unchecked, 0, nullptr },

    // The weight tools: what the operator types there, and the mounting plans they keep.
    { "tools_positions", Q::Plain, R::Input, unchecked, 0,
        CAPTION("Число мест установки (отверстий, лопаток)") },
    { "tools_first_angle", Q::Angle, R::Input, unchecked, 0, CAPTION("Угол первого места, °") },
    { "tools_angle_1", Q::Angle, R::Input, unchecked, 0, CAPTION("Первый угол, °") },
    { "tools_angle_2", Q::Angle, R::Input, unchecked, 0, CAPTION("Второй угол, °") },
    { "tools_radius", Q::Length, R::Input, unchecked, 0, CAPTION("Новый радиус установки, мм") },
    { "tools_weight_step", Q::Mass, R::Input, unchecked, 0, CAPTION("Шаг набора грузов, г") },
    { "tools_hole_max_mass", Q::Mass, R::Input, unchecked, 0,
        CAPTION("Наибольшая масса на одно место, г (0 — без ограничения)") },
    // The weights in stock, as typed: masses in the unit shown, separated by ";".
    { "tools_stock", Q::Plain, R::Input, unchecked, 0, nullptr },
    { "tools_mounting_<key>", Q::Plain, R::Recording, unchecked, 0, nullptr },
};

#undef CAPTION

// Keys of no row that belong to a family of checked values (a script's or a file's own key
// beside the start data or a step's readings and results): unknown, yet held to the value
// rules, their `_u` as an uncertainty.
const char *const checkedFamilies[] = { "start_<rest>", "step<n>_vibration<rest>",
    "step<n>_phase<rest>", "step<n>_rms<rest>", "step<n>_freq<rest>", "step<n>_instab<rest>",
    "step<n>_input<rest>", "step<n>_calc<rest>", "step<n>_dci<rest>", "step<n>_da<rest>",
    "step<n>_db<rest>", "step<n>_blnc<rest>", "step<n>_disblnc<rest>", "step<n>_circle<rest>" };

QString expression(const char *pattern)
{
    static const QHash<QString, QString> tokens {
        { QStringLiteral("<n>"), QStringLiteral("\\d+") },
        { QStringLiteral("<m>"), QStringLiteral("\\d") },
        { QStringLiteral("<j>"), QStringLiteral("\\d") },
        { QStringLiteral("<d>"), QStringLiteral("\\d+") },
        { QStringLiteral("<p>"), QStringLiteral("[a-h]") },
        { QStringLiteral("<s>"), QStringLiteral("(?:_s\\d+)?") },
        { QStringLiteral("<method>"), QStringLiteral("(?:lsq|tikhonov|minmax)") },
        { QStringLiteral("<key>"), QStringLiteral("\\w+") },
        { QStringLiteral("<rest>"), QStringLiteral(".*") },
    };
    static const QRegularExpression token(QStringLiteral("<\\w+>"));
    const QString text = QLatin1String(pattern);
    QString out;
    qsizetype at = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QRegularExpression::escape(text.mid(at, m.capturedStart() - at));
        // Each token captures what it matched (a phase partner takes it over).
        out += QLatin1Char('(') + tokens.value(m.captured(), m.captured()) + QLatin1Char(')');
        at = m.capturedEnd();
    }
    out += QRegularExpression::escape(text.mid(at));
    return QStringLiteral("^") + out + QStringLiteral("$");
}

// A pattern, with the literal pieces between its tokens: a key that lacks one of them in order
// cannot match, which spares most keys the expression.
struct Pattern
{
    QRegularExpression expression;
    QStringList pieces;
    const Row *row = nullptr;

    Pattern(const char *pattern, const Row *r)
        : expression(QRegularExpression(velkord::session::expression(pattern)))
        , row(r)
    {
        static const QRegularExpression token(QStringLiteral("<\\w+>"));
        pieces = QString::fromLatin1(pattern).split(token, Qt::SkipEmptyParts);
        const bool anchored = !QLatin1String(pattern).startsWith(QLatin1Char('<'));
        head = anchored && !pieces.isEmpty() ? pieces.first() : QString();
    }

    bool matches(const QString &key) const
    {
        if (!key.startsWith(head))
            return false;
        qsizetype at = 0;
        for (const QString &piece : pieces) {
            at = key.indexOf(piece, at);
            if (at < 0)
                return false;
            at += piece.size();
        }
        return expression.match(key).hasMatch();
    }

    QString head;
};

struct Compiled
{
    QHash<QString, const Row *> exact;
    std::vector<Pattern> patterns;
    std::vector<Pattern> families;
};

const Compiled &compiled()
{
    static const Compiled table = [] {
        Compiled c;
        for (const Row &row : rows) {
            const QString pattern = QLatin1String(row.pattern);
            if (pattern.contains(QLatin1Char('<')))
                c.patterns.emplace_back(row.pattern, &row);
            else
                c.exact.insert(pattern, &row);
        }
        for (const char *family : checkedFamilies)
            c.families.emplace_back(family, nullptr);
        return c;
    }();
    return table;
}

ValueInfo infoOf(const Row &row)
{
    ValueInfo info;
    info.known = true;
    info.pattern = QLatin1String(row.pattern);
    info.quantity = row.quantity;
    info.role = row.role;
    info.checked = row.checked;
    info.signedValue = row.signedValue;
    info.partners = row.partners;
    info.caption = row.caption;
    info.optional = row.optional;
    return info;
}

const Row *rowOf(const QString &key)
{
    const Compiled &c = compiled();
    if (const Row *row = c.exact.value(key))
        return row;
    for (const Pattern &pattern : c.patterns) {
        if (pattern.matches(key))
            return pattern.row;
    }
    return nullptr;
}

// The row's phase key for a key of the row: each token of the phase pattern is what the same
// token (the same one of that name) matched in the key.
QString phaseOf(const Row &row, const QString &key)
{
    if (!row.phase)
        return QString();
    static const QRegularExpression token(QStringLiteral("<\\w+>"));
    const QString pattern = QLatin1String(row.pattern);
    const QRegularExpressionMatch matched
        = QRegularExpression(expression(row.pattern)).match(key);
    QHash<QString, QStringList> taken;
    int group = 0;
    for (auto it = token.globalMatch(pattern); it.hasNext();)
        taken[it.next().captured()] << matched.captured(++group);
    QHash<QString, int> used;
    const QString phase = QLatin1String(row.phase);
    QString out;
    qsizetype at = 0;
    for (auto it = token.globalMatch(phase); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += phase.mid(at, m.capturedStart() - at);
        out += taken.value(m.captured()).value(used[m.captured()]++);
        at = m.capturedEnd();
    }
    return out + phase.mid(at);
}

ValueInfo lookUp(const QString &key)
{
    if (const Row *row = rowOf(key)) {
        ValueInfo info = infoOf(*row);
        info.phaseKey = phaseOf(*row, key);
        return info;
    }
    // A partner: the key it belongs to must name it.
    static const struct
    {
        const char *suffix;
        Partner partner;
    } suffixes[] = { { "_u_large", TooLarge }, { "_u", Spread }, { "_low", Range },
        { "_high", Range } };
    for (const auto &s : suffixes) {
        const QLatin1String suffix(s.suffix);
        if (!key.endsWith(suffix))
            continue;
        const QString base = key.chopped(suffix.size());
        const Row *row = rowOf(base);
        if (!row || !(row->partners & s.partner))
            continue;
        ValueInfo info = infoOf(*row);
        info.partnerKind = s.partner;
        info.partnerOf = base;
        info.caption = nullptr;
        info.partners = NoPartner;
        if (s.partner == TooLarge) {
            info.quantity = Quantity::Plain;
            info.role = Role::Flag;
            info.checked = false;
        } else {
            // An uncertainty or a predicted range is computed, whatever the value it is of.
            info.role = Role::Computed;
        }
        return info;
    }
    ValueInfo unknown;
    for (const Pattern &family : compiled().families) {
        if (!family.matches(key))
            continue;
        unknown.checked = true;
        if (key.endsWith(QLatin1String("_u"))) {
            unknown.partnerKind = Spread;
            unknown.partnerOf = key.chopped(2);
        }
        break;
    }
    return unknown;
}

} // namespace

QString ValueInfo::shownAs() const
{
    // Start data reads as the operator typed it.
    if (role == Role::Setting)
        return QStringLiteral("plain");
    switch (quantity) {
    case Quantity::Angle:
        return QStringLiteral("angle");
    case Quantity::Mass:
        return QStringLiteral("mass");
    case Quantity::Vibration:
        return QStringLiteral("vibration");
    case Quantity::Coefficient:
        return QStringLiteral("coefficient");
    case Quantity::Unbalance:
        return QStringLiteral("unbalance");
    case Quantity::Frequency:
        return QStringLiteral("frequency");
    case Quantity::Percent:
        return QStringLiteral("percent");
    case Quantity::Plain:
    case Quantity::RotorMass:
    case Quantity::Length:
        break;
    }
    return QStringLiteral("plain");
}

ValueInfo describe(const QString &key)
{
    // Asked for every value shown and checked: each key is matched once.
    static QMutex mutex;
    static QHash<QString, ValueInfo> cache;
    {
        const QMutexLocker lock(&mutex);
        const auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    const ValueInfo info = lookUp(key);
    const QMutexLocker lock(&mutex);
    // Keys come from files and scripts too, any number of them: the cache starts afresh rather
    // than grow without end.
    if (cache.size() >= 100000)
        cache.clear();
    cache.insert(key, info);
    return info;
}

QString spreadKey(const QString &key)
{
    return key + QStringLiteral("_u");
}

QString tooLargeKey(const QString &key)
{
    return key + QStringLiteral("_u_large");
}

QString lowKey(const QString &key)
{
    return key + QStringLiteral("_low");
}

QString highKey(const QString &key)
{
    return key + QStringLiteral("_high");
}

QStringList cataloguePatterns()
{
    QStringList out;
    for (const Row &row : rows)
        out << QLatin1String(row.pattern);
    return out;
}

} // namespace velkord::session

bool ValueCatalogue::isKnown(const QString &key) const
{
    return velkord::session::describe(key).known;
}

QString ValueCatalogue::shownAs(const QString &key) const
{
    return velkord::session::describe(key).shownAs();
}

bool ValueCatalogue::isAngle(const QString &key) const
{
    return velkord::session::describe(key).isDirection();
}

bool ValueCatalogue::isSigned(const QString &key) const
{
    return velkord::session::describe(key).signedValue;
}

bool ValueCatalogue::isVibrationReading(const QString &key) const
{
    const velkord::session::ValueInfo info = velkord::session::describe(key);
    return info.role == velkord::session::Role::Reading
        && info.quantity == velkord::session::Quantity::Vibration
        && info.partnerKind == velkord::session::NoPartner;
}

QString ValueCatalogue::phaseKeyOf(const QString &key) const
{
    return velkord::session::describe(key).phaseKey;
}

bool ValueCatalogue::isOptional(const QString &key) const
{
    return velkord::session::describe(key).optional;
}

QString ValueCatalogue::caption(const QString &key) const
{
    const char *text = velkord::session::describe(key).caption;
    return text ? QString::fromUtf8(text) : QString();
}
