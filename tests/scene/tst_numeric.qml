import QtQuick
import Velkord
import QtQuick.Layouts
import QtTest
import Velkord

TestCase {
    id: testCase
    name: "NumericField"
    width: 800
    height: 600
    visible: true
    when: windowShown

    property var session: null

    Component {
        id: fieldComponent
        NumericField { width: 400 }
    }

    // Stands in for a research while a measurement runs: the real one is busy only during a
    // device measurement.
    Component {
        id: busyResearch
        QtObject {
            property int mode: 1
            property bool busy: false
            property var values: ({})
            function setValue(key, value) { return false }
        }
    }

    function init() {
        session = Researches.create(1)
    }

    function cleanup() {
        while (Researches.count > 0)
            Researches.close(Researches.at(0))
        session = null
    }

    function makeField(key, y, research) {
        return createTemporaryObject(fieldComponent, testCase,
                                     { session: research === undefined ? session : research, fieldKey: key, y: y || 0 })
    }

    function type(field, text) {
        mouseClick(field.input)
        verify(field.input.activeFocus)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    function clear(field) {
        mouseClick(field.input)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
    }

    function test_parts() {
        const field = makeField("step1_vibration_a0")
        compare(field.spacing, 7)
        const caption = field.children[0]
        compare(caption.text, "Шаг 1: Вибрация А0, мм/с СКЗ")
        compare(caption.font.pixelSize, 18)
        compare(String(caption.color), String(Theme.mutedText))
        compare(caption.wrapMode, Text.WordWrap)
        compare(caption.width, 400)
        compare(field.input.width, 400)
        compare(field.input.objectName, "step1_vibration_a0")
        compare(field.input.placeholderText, "Введите значение")
        compare(field.input.y, caption.height + 7)
    }

    function test_captionByMode_data() {
        return [
            { tag: "mode 0", mode: 0, caption: "Вибрация А0, мм/с СКЗ" },
            { tag: "mode 1", mode: 1, caption: "Шаг 1: Вибрация А0, мм/с СКЗ" },
            { tag: "mode 2", mode: 2, caption: "Шаг 1: Вибрация А0, мм/с СКЗ" }
        ]
    }

    function test_captionByMode(data) {
        const research = Researches.create(data.mode)
        compare(makeField("step1_vibration_a0", 0, research).caption, data.caption)
    }

    // How a text reads in a magnitude field and in an angle field: "ok" with the stored number,
    // "partial" (the start of a number: nothing stored, no fault) or "invalid" (with a reason).
    // Expected numbers by hand: a comma is the decimal separator of a Russian keyboard, and an
    // angle of -30° is the direction of 330°.
    function test_inputRule_data() {
        return [
            { tag: "integer", text: "1500", state: "ok", value: 1500 },
            { tag: "zero", text: "0", state: "ok", value: 0 },
            { tag: "decimal point", text: "0.25", state: "ok", value: 0.25 },
            { tag: "decimal comma", text: "6,5", state: "ok", value: 6.5 },
            { tag: "comma, three decimals", text: "7,125", state: "ok", value: 7.125 },
            { tag: "trailing comma", text: "5,", state: "ok", value: 5 },
            { tag: "leading comma", text: ",5", state: "ok", value: 0.5 },
            { tag: "blanks around", text: " 7 ", state: "ok", value: 7 },
            { tag: "ten decimals", text: "1,0123456789", state: "ok", value: 1.0123456789 },
            { tag: "largest", text: "1000000", state: "ok", value: 1e6 },
            { tag: "too large", text: "1000000,5", state: "invalid", reason: "Слишком большое число (больше 1 000 000)" },
            { tag: "negative angle", text: "-30", angle: true, state: "ok", value: 330 },
            { tag: "negative angle, comma", text: "-0,5", angle: true, state: "ok", value: 359.5 },
            { tag: "angle below -360", text: "-390", angle: true, state: "ok", value: 330 },
            { tag: "full turn", text: "360", angle: true, state: "ok", value: 0 },
            { tag: "angle above a turn", text: "725", angle: true, state: "ok", value: 5 },
            { tag: "minus zero angle", text: "-0", angle: true, state: "ok", value: 0 },
            { tag: "minus alone, angle", text: "-", angle: true, state: "partial" },
            { tag: "negative tachometer level", text: "-0,2", signed: true, state: "ok", value: -0.2 },
            { tag: "comma alone", text: ",", state: "partial" },
            { tag: "point alone", text: ".", state: "partial" },
            { tag: "empty", text: "", state: "empty" },
            { tag: "negative magnitude", text: "-30", state: "invalid", reason: "Значение не может быть отрицательным" },
            { tag: "minus alone", text: "-", state: "invalid", reason: "Значение не может быть отрицательным" },
            { tag: "eleven decimals", text: "1.01234567891", state: "invalid", reason: "Не более 10 знаков после запятой" },
            { tag: "two separators", text: "1,2.3", state: "invalid", reason: "Только один десятичный разделитель" },
            { tag: "blank inside", text: "1 000", state: "invalid", reason: "Число пишется без пробелов" },
            { tag: "plus sign", text: "+1", state: "invalid", reason: "Допустимы только цифры и десятичная запятая" },
            { tag: "exponent", text: "1e5", state: "invalid", reason: "Допустимы только цифры и десятичная запятая" },
            { tag: "letters", text: "abc", state: "invalid", reason: "Допустимы только цифры и десятичная запятая" },
            { tag: "infinity", text: "Infinity", state: "invalid", reason: "Допустимы только цифры и десятичная запятая" },
            { tag: "hexadecimal", text: "0x1f", state: "invalid", reason: "Допустимы только цифры и десятичная запятая" },
            { tag: "beyond double", text: "1" + "0".repeat(400), state: "invalid", reason: "Слишком большое число (больше 1 000 000)" }
        ]
    }

    function test_inputRule(data) {
        const field = makeField(data.angle ? "step1_phase_a0" : data.signed ? "start_tacho" : "start_speed")
        compare(field.angle, !!data.angle)
        field.input.text = data.text
        compare(field.reading.state, data.state)
        if (data.state === "ok")
            compare(field.reading.value, data.value)
        compare(field.reason, data.reason || "")
    }

    // A value that arrives from a measurement is shown rounded (a reading to 3 significant
    // digits), never in an exponent form: only typed text is ever marked as faulty.
    function test_storedValueNeverFaulty() {
        const field = makeField("step1_vibration_a0")
        session.setValue("step1_vibration_a0", 0.123456789012345)
        compare(field.input.text, "0,123")
        verify(!field.invalid)
        session.setValue("step1_vibration_a0", 1e-7)
        compare(field.input.text, "0,0000001")
        verify(!field.invalid)
        // Focusing and leaving it without an edit keeps the full value.
        mouseClick(field.input)
        keyClick(Qt.Key_Tab)
        compare(session.values.step1_vibration_a0, 1e-7)
    }

    function test_angleKeys_data() {
        return [
            { key: "step1_phase_a0", angle: true },
            { key: "step2_input_angel", angle: true },
            { key: "step4_input_phase", angle: true },
            { key: "step4_dci_phase", angle: true },
            { key: "step6_dci_phase_b2", angle: true },
            { key: "step6_input_angel_1", angle: true },
            { key: "step7_phase_a_result", angle: true },
            { key: "step1_vibration_a0", angle: false },
            { key: "step6_input_mass_1", angle: false },
            { key: "start_tacho", angle: false }
        ]
    }

    function test_angleKeys(data) {
        compare(makeField(data.key).angle, data.angle)
    }

    function test_typingStoresEachEdit() {
        const field = makeField("start_speed")
        type(field, "1")
        compare(session.values.start_speed, 1)
        type(field, "5")
        compare(session.values.start_speed, 15)
        type(field, ".")
        compare(session.values.start_speed, 15) // "15." reads as 15
        type(field, "25")
        compare(session.values.start_speed, 15.25)
        keyClick(Qt.Key_Return)
        compare(session.values.start_speed, 15.25)
        compare(field.input.text, "15,25") // as stored, with the language's separator, once the edit ends
    }

    function test_typedKeys_data() {
        // What a person types, what the field then shows and what the research holds: a text
        // that is no number stays shown, marked with its reason, and the research keeps the value
        // it held before the edit (3), never a part of the text.
        return [
            { tag: "decimal comma", keys: "6,5", text: "6,5", value: 6.5 },
            { tag: "comma, three decimals", keys: "7,125", text: "7,125", value: 7.125 },
            { tag: "minus refused", keys: "-7", text: "-7", value: 3, reason: "Значение не может быть отрицательным" },
            { tag: "minus alone", keys: "-", text: "-", value: 3, reason: "Значение не может быть отрицательным" },
            { tag: "exponent refused", keys: "1e3", text: "1e3", value: 3, reason: "Допустимы только цифры и десятичная запятая" },
            { tag: "eleventh decimal refused", keys: "0.123456789012", text: "0.123456789012", value: 3, reason: "Не более 10 знаков после запятой" },
            { tag: "leading point", keys: ".5", text: ".5", value: 0.5 },
            { tag: "point alone", keys: ".", text: ".", value: 3 },
            { tag: "negative angle", key: "step2_input_angel", keys: "-30", text: "-30", value: 330 },
            { tag: "negative angle, comma", key: "step2_input_angel", keys: "-12,5", text: "-12,5", value: 347.5 }
        ]
    }

    function test_typedKeys(data) {
        const key = data.key || "start_rotor_mass"
        session.setValue(key, 3)
        const field = makeField(key)
        makeField("start_speed", 120)
        compare(field.input.text, "3")
        clear(field)
        type(field, data.keys)
        compare(field.input.text, data.text)
        compare(session.values[key], data.value)
        compare(field.invalid, data.reason !== undefined)
        const reason = findChild(field, "reason")
        compare(reason.visible, data.reason !== undefined)
        if (data.reason !== undefined) {
            compare(reason.text, data.reason)
            compare(String(field.input.background.border.color), String(Theme.invalidFrame))
        }
        // Leaving the field: a number is shown as stored (angles within a turn), a faulty text
        // stays to be put right, still storing nothing.
        keyClick(Qt.Key_Tab)
        verify(!field.input.activeFocus)
        compare(session.values[key], data.value)
        if (data.reason !== undefined)
            compare(field.input.text, data.text)
        else
            compare(field.input.text, String(data.value).replace(".", ","))
    }

    // Putting a faulty text right stores the number; backing out of a half-typed number gives
    // the research its earlier value back.
    function test_faultPutRight() {
        session.setValue("start_rotor_mass", 3)
        const field = makeField("start_rotor_mass")
        clear(field)
        type(field, "12x")
        compare(session.values.start_rotor_mass, 3)
        verify(field.invalid)
        keyClick(Qt.Key_Backspace)
        verify(!field.invalid)
        compare(session.values.start_rotor_mass, 12)
        keyClick(Qt.Key_Backspace)
        keyClick(Qt.Key_Backspace)
        compare(field.input.text, "")
        compare(session.values.start_rotor_mass, 3)
    }

    // Enter or Return in a field ends the edit and moves to the next field.
    function test_enterMovesOn_data() {
        return [{ tag: "Return", key: Qt.Key_Return }, { tag: "Enter", key: Qt.Key_Enter }]
    }

    function test_enterMovesOn(data) {
        const first = makeField("start_speed", 0)
        const second = makeField("start_rotor_mass", 120)
        type(first, "1500")
        keyClick(data.key)
        compare(session.values.start_speed, 1500)
        verify(second.input.activeFocus)
        keyClick("7")
        keyClick(data.key)
        compare(session.values.start_rotor_mass, 7)
    }

    function test_clearingKeepsStoredValue() {
        session.setValue("step2_input_mass", 12.5)
        const field = makeField("step2_input_mass")
        const other = makeField("step2_input_angel", 120)
        compare(field.input.text, "12,5")
        clear(field)
        compare(field.input.text, "")
        mouseClick(other.input)
        verify(!field.input.activeFocus)
        compare(session.values.step2_input_mass, 12.5)
        // Once the field is left, it shows the stored value again.
        compare(field.input.text, "12,5")
        session.setValue("start_speed", 1000)
        compare(field.input.text, "12,5")
    }

    function test_refreshSparesTheFocusedField() {
        const speed = makeField("start_speed", 0)
        const a0 = makeField("step1_vibration_a0", 120)
        const phase = makeField("step1_phase_a0", 240)
        type(speed, "30")
        // Values arriving meanwhile, as from a measurement, reach every field but the edited one.
        session.setValue("step1_vibration_a0", 4.5)
        session.setValue("step1_phase_a0", 270)
        session.setValue("start_speed", 999)
        compare(a0.input.text, "4,5")
        compare(phase.input.text, "270")
        compare(speed.input.text, "30")
        keyClick(Qt.Key_Return)
        compare(session.values.start_speed, 30)
    }

    function test_shownText() {
        const field = makeField("step3_vibration_a1")
        compare(field.input.text, "") // no such value yet
        session.setValue("step3_vibration_a1", 0.1)
        compare(field.input.text, "0,1")
        session.setValue("step3_vibration_a1", 2)
        compare(field.input.text, "2")
    }

    function test_enabledOnlyWithIdleResearch() {
        verify(makeField("start_speed").input.enabled)
        verify(!makeField("start_speed", 100, null).input.enabled)
        const research = createTemporaryObject(busyResearch, testCase)
        const field = makeField("start_speed", 200, research)
        verify(field.input.enabled)
        research.busy = true
        verify(!field.input.enabled)
        research.busy = false
        verify(field.input.enabled)
    }

    function test_noResearchStoresNothing() {
        const field = makeField("start_speed", 0, null)
        field.input.text = "5"
        field.store()
        compare(session.values.start_speed, undefined)
    }
}
