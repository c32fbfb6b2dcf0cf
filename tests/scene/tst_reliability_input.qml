import QtQuick
import Velkord
import QtTest
import "InputTexts.js" as Texts
import "qrc:/qt/qml/Velkord/TypedNumber.js" as TypedNumber

// Unacceptable text typed or pasted into the window's numeric fields and settings fields:
// nothing of it reaches the research or the settings store. A numeric field keeps the text,
// marked as faulty, and the research the value it held before.
TestCase {
    id: testCase
    name: "ReliabilityInput"
    when: windowShown

    property var window: null

    // The texts the input rules are tested with (InputTexts.js).
    readonly property var refused: Texts.refused
    readonly property var unacceptable: Texts.unacceptable
    readonly property var foreign: Texts.foreign
    readonly property var unusableSettings: Texts.unusableSettings
    readonly property var numberSettings: [
        "device_tacho_port", "device_tacho_sens", "device_pointA_port", "device_pointA_sens",
        "device_pointB_port", "device_pointB_sens"
    ]

    TextInput {
        id: clipboardSource
        visible: false
    }

    function init() {
        const component = Qt.createComponent("qrc:/qt/qml/Velkord/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = createTemporaryObject(component, testCase)
        verify(window)
        waitForRendering(window.contentItem)
    }

    function cleanup() {
        window = null
        while (Researches.count > 0)
            verify(Researches.close(Researches.at(0)))
    }

    function collect(item, accept, found) {
        if (accept(item))
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            collect(item.children[i], accept, found)
        return found
    }

    function isShown(item) {
        for (let p = item; p; p = p.parent)
            if (!p.visible)
                return false
        return true
    }

    function researchView(session) {
        const views = collect(window.contentItem, item => item.pageIndex !== undefined
                              && item.pages !== undefined && item.session === session, [])
        compare(views.length, 1)
        return views[0]
    }

    function numericFields(view) {
        return collect(view, item => item.fieldKey !== undefined && item.input !== undefined
                       && isShown(item), [])
    }

    function snapshot(values) {
        return JSON.stringify(values)
    }

    function copyToClipboard(text) {
        clipboardSource.text = text
        clipboardSource.selectAll()
        clipboardSource.copy()
    }

    // Brings the field into view, focuses it and selects its text.
    function focusField(field) {
        const flick = flickableOf(field)
        if (flick) {
            const top = field.mapToItem(flick.contentItem, 0, 0).y
            flick.contentY = Math.max(0, Math.min(top - 20, flick.contentHeight - flick.height))
            wait(0)
        }
        mouseClick(field)
        verify(field.activeFocus, field.objectName + " takes no focus")
        keyClick(Qt.Key_A, Qt.ControlModifier)
    }

    function flickableOf(item) {
        for (let p = item.parent; p; p = p.parent)
            if (p.contentY !== undefined && p.contentItem !== undefined && p.flicking !== undefined)
                return p
        return null
    }

    function typeKeys(text) {
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // What a research field may hold after typing: the value it held, or the number the field
    // reads when its text is a number; every other value as it was (results that follow from
    // the field are recalculated and may change).
    function checkResearch(session, field, before, label, typed) {
        const after = session.values
        const key = field.fieldKey
        const reading = field.reading
        if (reading.state !== "ok") {
            for (const k in before)
                compare(JSON.stringify(after[k]), JSON.stringify(before[k]), label + ": " + k)
            compare(Object.keys(after).filter(k => !(k in before)), [], label)
        } else {
            compare(after[key], reading.value, label)
        }
        if (typed !== undefined && reading.state === "invalid")
            compare(field.input.text, typed, label + " keeps the text")
        if (after[key] !== undefined && typeof after[key] === "number")
            verify(isFinite(after[key]) && (after[key] >= 0 || field.signedValue), label + " stored " + after[key])
    }

    // Puts the plain value back and lets the unfocused field show it again (a field left with a
    // text that stores nothing shows the stored value at the next change of the values).
    function resetField(session, field) {
        if (field.input.text === "4,5" && session.values[field.fieldKey] === 4.5)
            return
        field.input.focus = false
        session.setValue(field.fieldKey, 1)
        session.setValue(field.fieldKey, 4.5)
        compare(field.input.text, "4,5")
    }

    // Every refused character typed, every unacceptable and foreign text pasted and typed: the
    // whole path of a field (keys, clipboard, leaving it) for one field of a kind. Tab ends each
    // edit (Enter in a page's last field would go on to the next page, see tst_keys.qml).
    function exerciseField(session, field) {
        const key = field.fieldKey
        verify(field.input.enabled, key + " is disabled")
        resetField(session, field)
        let before = session.values
        focusField(field.input)
        typeKeys(refused.join(""))
        keyClick(Qt.Key_Tab)
        compare(field.input.text, refused.join(""), key + " typed refused characters")
        verify(field.invalid, key + " typed refused characters")
        compare(snapshot(session.values), snapshot(before), key + " typed refused characters")

        for (const text of unacceptable.concat(foreign)) {
            resetField(session, field)
            before = session.values
            copyToClipboard(text)
            focusField(field.input)
            keyClick(Qt.Key_V, Qt.ControlModifier)
            keyClick(Qt.Key_Tab)
            checkResearch(session, field, before, key + " pasted " + JSON.stringify(text), text)
        }
        for (const text of unacceptable) {
            resetField(session, field)
            before = session.values
            focusField(field.input)
            typeKeys(text)
            checkResearch(session, field, before, key + " typed " + JSON.stringify(text), text)
            keyClick(Qt.Key_Tab)
            checkResearch(session, field, before, key + " left after " + JSON.stringify(text))
        }
        resetField(session, field)
    }

    // The few edits that show a field reads its text by the input rule for its key (the rule
    // itself is tested in tst_input_rule.qml): a minus typed (taken only by angles and signed
    // values), a text no kind of value takes pasted, a decimal comma typed and stored as the
    // number.
    function checkField(session, field) {
        const key = field.fieldKey
        verify(field.input.enabled, key + " is disabled")
        compare(field.angle, TypedNumber.isAngleKey(key), key + " read as an angle")
        compare(field.signedValue, TypedNumber.isSignedKey(key), key + " read as signed")
        resetField(session, field)
        let before = session.values
        focusField(field.input)
        typeKeys("-1")
        checkResearch(session, field, before, key + " typed \"-1\"", "-1")
        keyClick(Qt.Key_Tab)
        checkResearch(session, field, before, key + " left after \"-1\"")
        resetField(session, field)
        before = session.values
        copyToClipboard(foreign[0])
        focusField(field.input)
        keyClick(Qt.Key_V, Qt.ControlModifier)
        keyClick(Qt.Key_Tab)
        checkResearch(session, field, before, key + " pasted " + JSON.stringify(foreign[0]), foreign[0])
        verify(field.invalid, key + " pasted " + JSON.stringify(foreign[0]))

        resetField(session, field)
        focusField(field.input)
        typeKeys("2,5")
        keyClick(Qt.Key_Tab)
        compare(session.values[key], 2.5, key + " typed \"2,5\"")
        resetField(session, field)
    }

    function test_researchFields_data() {
        return [
            { tag: "one plane", mode: 0, known: false },
            { tag: "one plane with phase", mode: 1, known: false },
            { tag: "one plane with phase, known coefficient", mode: 1, known: true },
            { tag: "two planes", mode: 2, known: false },
            { tag: "two planes, known coefficients", mode: 2, known: true }
        ]
    }

    // Every numeric field of every page of every method: the few checks that it uses the rule.
    function test_researchFields(data) {
        window.createResearch(data.mode)
        const session = Researches.at(window.selected)
        verify(session.setValue("flag_input_dci_values", data.known))
        const view = researchView(session)
        const seen = {}
        for (let page = 0; page < view.pages.length; ++page) {
            view.go(page)
            waitForRendering(window.contentItem)
            for (const field of numericFields(view)) {
                if (seen[field.fieldKey])
                    continue
                checkField(session, field)
                seen[field.fieldKey] = true
            }
        }
        verify(Object.keys(seen).length >= 5, "fields reached: " + Object.keys(seen))
        // Nothing typed above has left anything but the plain values the test stored.
        const values = session.values
        for (const key in seen)
            compare(values[key], 4.5, key)
    }

    // The first field of each kind (magnitude, angle, signed value) of the method that has all
    // three takes every text the rule is tested with, through keys and through the clipboard.
    function test_fieldPaths() {
        window.createResearch(1)
        const session = Researches.at(window.selected)
        const view = researchView(session)
        const exercised = {}
        for (let page = 0; page < view.pages.length; ++page) {
            view.go(page)
            waitForRendering(window.contentItem)
            for (const field of numericFields(view)) {
                const kind = field.angle ? "angle" : field.signedValue ? "signed" : "plain"
                if (exercised[kind])
                    continue
                exerciseField(session, field)
                exercised[kind] = field.fieldKey
            }
        }
        for (const kind of ["plain", "angle", "signed"])
            verify(exercised[kind] !== undefined, kind + " field reached: " + JSON.stringify(exercised))
        const values = session.values
        for (const kind in exercised)
            compare(values[exercised[kind]], 4.5, exercised[kind])
    }

    function settingsField(key) {
        const fields = collect(window.contentItem.parent, item => item.objectName === key
                               && item.text !== undefined && isShown(item), [])
        compare(fields.length, 1, key)
        return fields[0]
    }

    function openSettings() {
        const buttons = collect(window.header, item => item.text === "Настройки"
                                && item.clicked !== undefined && isShown(item), [])
        compare(buttons.length, 1)
        mouseClick(buttons[0])
        tryVerify(() => collect(window.contentItem.parent, item => item.objectName === "device_tacho_port"
                                && isShown(item), []).length === 1)
        tryCompare(window.settingsDialog, "opened", true) // the opening transition
    }

    function test_settingsFields_data() {
        return [
            { tag: "numbers stored", stored: [0, 1.5, 1, 2.25, 2, 0.5] },
            // The store may already hold text where numbers belong; it stays until a usable
            // number is typed.
            { tag: "text stored", stored: ["abc", "1;5", "—", "x", "-1", "NaN"] }
        ]
    }

    // Each number row of the dialog refuses an unusable text typed or pasted and keeps it shown,
    // storing nothing; the first row takes every unusable text, the others one of each way in;
    // a sensitivity takes a decimal comma.
    function test_settingsFields(data) {
        for (let i = 0; i < numberSettings.length; ++i)
            Settings.setValue(numberSettings[i], data.stored[i])
        Settings.setValue("device_id", "ADC-7")
        // The dialog shows what the store held when the window was built.
        cleanup()
        init()
        openSettings()
        const all = ["device_id", "device_name", "device_auto_start",
                     "device_use_external_scripts"].concat(numberSettings)
        const before = {}
        for (const key of all)
            before[key] = JSON.stringify(Settings.value(key, "missing"))
        for (let n = 0; n < numberSettings.length; ++n) {
            const key = numberSettings[n]
            const field = settingsField(key)
            const texts = n === 0 ? unusableSettings.concat(foreign)
                                  : [unusableSettings[n % unusableSettings.length], foreign[n % foreign.length]]
            for (const text of texts) {
                focusField(field)
                if (foreign.indexOf(text) >= 0) {
                    copyToClipboard(text)
                    keyClick(Qt.Key_V, Qt.ControlModifier)
                } else {
                    typeKeys(text)
                }
                compare(field.text, text)
                keyClick(Qt.Key_Return)
                keyClick(Qt.Key_Tab)
                compare(field.text, text, key + " keeps the typed text")
                for (const k of all)
                    compare(JSON.stringify(Settings.value(k, "missing")), before[k],
                            key + " typed " + JSON.stringify(text) + ": " + k)
            }
        }
        // A sensitivity typed with a decimal comma is stored as the number.
        const sensitivity = settingsField("device_pointA_sens")
        focusField(sensitivity)
        typeKeys("1,25")
        keyClick(Qt.Key_Return)
        compare(Settings.value("device_pointA_sens", "missing"), 1.25)
    }
}
