import QtQuick
import QtTest
import Velkord
import "qrc:/qt/qml/Velkord/Format.js" as Format
import "qrc:/qt/qml/Velkord/TypedNumber.js" as TypedNumber
import "qrc:/qt/qml/Velkord/Toolkit.js" as Toolkit
import "qrc:/qt/qml/Velkord/Labels.js" as Labels

// The scene reads what a value is from the catalogue (the singleton ValueCatalogue): how the
// window rounds it, whether it is typed as an angle, whether it is a reading with a zone, its
// fixed caption. The rows marked "now" are where the window used to disagree with the units and
// the report, and follows the physics of the value since.
TestCase {
    name: "ValueCatalogue"

    function test_shownAs_data() {
        return [
            // key, stored value, text (Russian decimal comma)
            { tag: "vibration to 3 digits", key: "step1_vibration_a0", value: 4.5678, text: "4,57" },
            { tag: "phase to 0.1°, folded", key: "step1_phase_a0", value: 359.96, text: "0,0" },
            { tag: "trial angle (_angel)", key: "step2_input_angel", value: 12.345, text: "12,3" },
            { tag: "plane mass named vibration", key: "step6_blnc_vibration_1", value: 3.14159, text: "3,14" },
            { tag: "coefficient as a vibration", key: "step6_dci_a1", value: 0.123456, text: "0,123" },
            { tag: "unbalance to 4 digits", key: "step6_disblnc_residual_summ", value: 1234.56, text: "1235" },
            { tag: "start data as typed", key: "start_rms", value: 28, text: "28" },
            { tag: "frequency", key: "step1_freq", value: 49.987, text: "49,99" },
            { tag: "instability", key: "step1_instab_freq", value: 0.25, text: "0,3" },
            // now: the weight tools' angles are angles, their step a mass
            { tag: "now: first place angle", key: "tools_first_angle", value: 359.96, text: "0,0" },
            { tag: "now: second angle", key: "tools_angle_2", value: 12.345, text: "12,3" },
            { tag: "now: weight step", key: "tools_weight_step", value: 0.5, text: "0,50" },
            // now: the predicted residual vibration is a vibration, its phase an angle
            { tag: "now: residual at a point", key: "step8_residual_a", value: 1.23456, text: "1,23" },
            { tag: "now: two-plane residual range", key: "step6_residual_b_high", value: 1.23456, text: "1,23" },
            { tag: "now: residual phase", key: "step8_residual_phase_a", value: 123.456, text: "123,5" },
            { tag: "now: compared angle", key: "step8_compare_lsq_angle_1", value: 123.456, text: "123,5" },
            { tag: "now: largest residual", key: "step8_largest_residual", value: 0.0123456, text: "0,0123" },
            { tag: "now: hole angle", key: "step8_input_hole_angle_2", value: 45.04, text: "45,0" },
        ]
    }

    function test_shownAs(row) {
        compare(Format.valueText(row.key, row.value), row.text)
    }

    // Typed angles are taken of any sign and folded into [0, 360); other values refuse a minus,
    // but the tachometer level.
    function test_typedAngles_data() {
        return [
            { tag: "phase", key: "step1_phase_a0", angle: true, text: "-30", value: 330 },
            { tag: "now: first place angle", key: "tools_first_angle", angle: true, text: "-30", value: 330 },
            { tag: "now: hole angle", key: "step8_input_hole_angle_1", angle: true, text: "370", value: 10 },
            { tag: "mass", key: "step2_input_mass", angle: false, text: "-3", value: NaN },
            { tag: "phase spread", key: "step1_phase_a0_u", angle: false, text: "-1", value: NaN },
            { tag: "tachometer", key: "start_tacho", angle: false, text: "-0,5", value: -0.5 },
        ]
    }

    function test_typedAngles(row) {
        compare(TypedNumber.isAngleKey(row.key), row.angle)
        const reading = TypedNumber.parse(row.text, TypedNumber.isAngleKey(row.key), TypedNumber.isSignedKey(row.key))
        if (isNaN(row.value))
            compare(reading.state, "invalid")
        else
            compare(reading.value, row.value)
    }

    // A zone is told for the vibration readings of the runs, at every point and speed (now also
    // the multi-plane points c to h and the speeds after the first), not for results.
    function test_readings() {
        for (const key of ["step1_vibration_a0", "step5_vibration_result", "step7_vibration_b_result",
                           "step3_rms_a1", "step3_vibration_c1_s2", "step9_vibration_h_result_s3"])
            verify(Toolkit.isReadingKey(key), key)
        for (const key of ["step6_blnc_vibration_1", "step1_phase_a0", "start_rms", "step1_vibration_a0_u",
                           "step6_calc_ok"])
            verify(!Toolkit.isReadingKey(key), key)
    }

    // Fixed captions come from the catalogue, the legacy spellings' too; others are composed.
    function test_captions() {
        compare(Labels.label("start_radius_weigth"), "Радиус установки грузов, мм")
        compare(Labels.label("tools_first_angle"), "Угол первого места, °")
        compare(Labels.label("step6_blnc_angel", true), "Угол установки корректирующего груза, °")
        compare(Labels.label("step1_phase_a0", true), "Фаза А0, °")
        compare(ValueCatalogue.caption("step1_phase_a0"), "")
        verify(ValueCatalogue.isKnown("step1_phase_a0_u"))
        verify(!ValueCatalogue.isKnown("start_rms_u"))
    }
}
