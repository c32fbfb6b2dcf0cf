import QtQuick
import QtQuick.Controls.Basic
import QtTest
import Velkord

TestCase {
    id: testCase
    name: "SettingsDialog"
    width: 900
    height: 900
    visible: true
    when: windowShown

    Component {
        id: dialogComponent
        SettingsDialog { }
    }

    readonly property var defaults: ({
        device_name: "", device_id: "ADC-7", device_tacho_port: 0, device_tacho_sens: 1,
        device_pointA_port: 1, device_pointA_sens: 1, device_pointB_port: 2, device_pointB_sens: 1,
        device_auto_start: false, device_use_external_scripts: false,
        speed_tolerance_typed_percent: 10, speed_tolerance_initial_percent: 2,
        speed_trend_limit_percent_per_second: 0.5
    })

    function init() {
        for (const key in defaults)
            Settings.setValue(key, defaults[key])
    }

    function openDialog(properties) {
        const dialog = createTemporaryObject(dialogComponent, testCase, properties || {})
        dialog.open()
        tryCompare(dialog, "opened", true)
        return dialog
    }

    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    // Scrolls the dialog's content so that the item can be clicked.
    function reveal(dialog, item) {
        const flick = dialog.contentItem.children[0].contentItem
        // Twice: rows that lay themselves out once scrolled into view can move the item.
        for (let i = 0; i < 2; ++i) {
            const top = item.mapToItem(flick.contentItem, 0, 0).y
            flick.contentY = Math.max(0, Math.min(top, flick.contentHeight - flick.height))
            wait(0)
        }
    }

    function typeInto(dialog, field, text) {
        reveal(dialog, field)
        mouseClick(field)
        verify(field.activeFocus)
        keyClick(Qt.Key_A, Qt.ControlModifier)
        keyClick(Qt.Key_Backspace)
        for (let i = 0; i < text.length; ++i)
            keyClick(text[i])
        compare(field.text, text)
    }

    function stored(key) {
        return Settings.value(key, "missing")
    }

    function test_layout() {
        const dialog = openDialog()
        compare(dialog.title, "Настройки прибора")
        verify(dialog.modal)
        compare([dialog.width, dialog.height], [760, 820])
        compare(dialog.font.pixelSize, 20)
        compare(dialog.x, (testCase.width - dialog.width) / 2)
        compare(dialog.y, (testCase.height - dialog.height) / 2)
        const captions = ["Идентификатор прибора", "Порт тахометра", "Чувствительность тахометра",
                          "Порт точки A", "Датчик точки A", "Чувствительность точки A",
                          "Порт точки B", "Датчик точки B", "Чувствительность точки B"]
        // Under the driver list, the instrument scan, the set-up buttons; then the rows.
        const combo = find(dialog.contentItem, "device_name")
        let previous = find(dialog.contentItem, "scan_devices")
        compare(previous.parent.mapToItem(combo.parent, 0, 0).y, combo.y + combo.height + 18)
        compare(previous.text, "Найти приборы USB")
        compare(find(dialog.contentItem, "setup_new_sound_card").text, "Новая звуковая карта")
        previous = find(dialog.contentItem, "setup_new_sigrok") // the last of the set-up buttons
        compare(dialog.rows.length, captions.length)
        for (let i = 0; i < dialog.rows.length; ++i) {
            const field = find(dialog.contentItem, dialog.rows[i].key)
            compare(field.parent.children[0].text, captions[i])
            const sensitivity = dialog.rows[i].channel !== undefined && !dialog.rows[i].sensor
            const last = sensitivity ? find(dialog.contentItem, dialog.rows[i].key + "_unit") : field
            compare(field.width, dialog.rows[i].sensor ? 390 : 200)
            compare(last.x + last.width, field.parent.width)
            // Rows follow each other 18 apart, top to bottom, in the order of the table.
            const top = field.parent.mapToItem(previous.parent, 0, 0).y
            compare(top, previous.y + previous.height + 18)
            previous = field.parent
        }
        compare(find(dialog.contentItem, "device_auto_start").text, "Автоматический запуск АЦП")
        compare(find(dialog.contentItem, "device_use_external_scripts").text, "Внешние скрипты измерений")
        verify(findText(dialog.contentItem, "Изменения применятся при следующем подключении прибора."))
        const close = findText(dialog.footer, "Закрыть")
        compare(dialog.footer.width - close.x - close.width, 28)
        mouseClick(close)
        tryCompare(dialog, "visible", false)
    }

    function findText(item, text) {
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findText(item.children[i], text)
            if (found)
                return found
        }
        return null
    }

    function test_showsTheEventLog() {
        const dialog = openDialog()
        const log = find(dialog.contentItem, "logFile")
        verify(log)
        verify(log.visible)
        verify(Measurement.logFile.endsWith("/log.txt"), Measurement.logFile)
        compare(log.text, "Журнал событий: " + Measurement.logFile)
    }

    function test_showsStoredValues() {
        Settings.setValue("device_pointB_port", 5)
        Settings.setValue("device_tacho_sens", 0.25)
        Settings.setValue("device_use_external_scripts", true)
        const dialog = openDialog()
        compare(find(dialog.contentItem, "device_id").text, "ADC-7")
        compare(find(dialog.contentItem, "device_pointB_port").text, "5")
        compare(find(dialog.contentItem, "device_tacho_sens").text, "0,25")
        compare(find(dialog.contentItem, "device_tacho_port").text, "0")
        verify(!find(dialog.contentItem, "device_auto_start").checked)
        verify(find(dialog.contentItem, "device_use_external_scripts").checked)
        // What is shown is the state when the dialog was built, not later store changes.
        Settings.setValue("device_pointB_port", 9)
        compare(find(dialog.contentItem, "device_pointB_port").text, "5")
    }

    function test_switchStoredAsText() {
        // The store may give a switch back as text; "false" must not tick the box.
        Settings.setValue("device_auto_start", "false")
        Settings.setValue("device_use_external_scripts", "true")
        const dialog = openDialog()
        verify(!find(dialog.contentItem, "device_auto_start").checked)
        verify(find(dialog.contentItem, "device_use_external_scripts").checked)
    }

    function test_numberRow_data() {
        return [
            { tag: "integer", key: "device_pointA_port", text: "3", expected: 3 },
            { tag: "decimal point", key: "device_pointA_sens", text: "2.5", expected: 2.5 },
            { tag: "blanks around", key: "device_pointB_sens", text: "  0.75 ", expected: 0.75 },
            { tag: "cleared reads 0", key: "device_tacho_port", text: "", expected: 0, before: 4 },
            { tag: "blanks read 0", key: "device_pointB_port", text: "   ", expected: 0 },
            { tag: "zero sensitivity", key: "device_tacho_sens", text: "0", expected: null },
            { tag: "tiny sensitivity", key: "device_tacho_sens", text: "1e-30", expected: null },
            { tag: "fractional port", key: "device_pointA_port", text: "1.5", expected: null },
            { tag: "exponent", key: "device_tacho_sens", text: "1e3", expected: 1000 },
            { tag: "negative", key: "device_pointA_sens", text: "-2", expected: null },
            { tag: "decimal comma", key: "device_pointB_sens", text: "1,5", expected: 1.5 },
            { tag: "two commas", key: "device_pointB_sens", text: "1,5,0", expected: null },
            { tag: "letters", key: "device_tacho_port", text: "abc", expected: null, before: 4 },
            { tag: "trailing letters", key: "device_tacho_port", text: "2x", expected: null, before: 4 },
            { tag: "inner blank", key: "device_pointA_port", text: "1 2", expected: null },
            { tag: "overflow", key: "device_pointA_sens", text: "1e999", expected: null },
            { tag: "infinity word", key: "device_pointA_sens", text: "Infinity", expected: null },
            { tag: "hexadecimal", key: "device_pointA_port", text: "0x10", expected: null }
        ]
    }

    function test_numberRow(data) {
        if (data.before !== undefined)
            Settings.setValue(data.key, data.before)
        const old = Number(stored(data.key))
        const dialog = openDialog()
        const field = find(dialog.contentItem, data.key)
        typeInto(dialog, field, data.text)
        keyClick(Qt.Key_Return)
        if (data.expected === null) {
            compare(Number(stored(data.key)), old)
            compare(field.text, data.text) // the typed text stays for the operator to fix
        } else {
            compare(Number(stored(data.key)), data.expected)
        }
    }

    // The run checks' speed limits: shown with their captions, units and bounds, stored when
    // typed within the bounds, refused (and named) outside them.
    function test_speedLimits_data() {
        return [
            { tag: "typed speed", key: "speed_tolerance_typed_percent", caption: "Допуск частоты вращения от заданной",
              shown: "10", unit: "%  (от 1 до 50)", text: "5", expected: 5, old: 10 },
            { tag: "initial run", key: "speed_tolerance_initial_percent", caption: "Допуск частоты вращения от начального пуска",
              shown: "2", unit: "%  (от 0,2 до 20)", text: "3,5", expected: 3.5, old: 2 },
            { tag: "trend", key: "speed_trend_limit_percent_per_second", caption: "Допустимое изменение частоты вращения во время измерения",
              shown: "0,5", unit: "%/с  (от 0,05 до 10)", text: "1", expected: 1, old: 0.5 },
            { tag: "below the bound", key: "speed_tolerance_initial_percent", text: "0.1", expected: null, old: 2 },
            { tag: "above the bound", key: "speed_tolerance_typed_percent", text: "60", expected: null, old: 10 },
            { tag: "cleared", key: "speed_trend_limit_percent_per_second", text: "", expected: null, old: 0.5 }
        ]
    }

    function test_speedLimits(data) {
        const dialog = openDialog()
        const field = find(dialog.contentItem, data.key)
        verify(field, data.key)
        if (data.caption !== undefined) {
            compare(field.parent.children[0].text, data.caption)
            compare(field.text, data.shown)
            compare(field.parent.children[2].text, data.unit)
        }
        const errors = errorSpy.count
        typeInto(dialog, field, data.text)
        keyClick(Qt.Key_Return)
        if (data.expected === null) {
            compare(Number(stored(data.key)), data.old)
            compare(errorSpy.count, errors + 1)
            verify(errorSpy.signalArguments[errors][0].indexOf("допустимо от") >= 0,
                   errorSpy.signalArguments[errors][0])
        } else {
            compare(Number(stored(data.key)), data.expected)
            compare(errorSpy.count, errors)
        }
    }

    SignalSpy {
        id: errorSpy
        target: Settings
        signalName: "error"
    }

    function test_storedWhenFocusLeaves() {
        const dialog = openDialog()
        const field = find(dialog.contentItem, "device_pointB_port")
        typeInto(dialog, field, "7")
        compare(Number(stored("device_pointB_port")), 2) // nothing yet while typing
        keyClick(Qt.Key_Tab)
        verify(!field.activeFocus)
        compare(Number(stored("device_pointB_port")), 7)
    }

    // A sensitivity typed as the certificate prints it, in the unit chosen beside it; a value far
    // outside the sensor type's usual range (V/g typed as mV/g) is asked about before it is kept.
    function test_sensitivityInItsUnit_data() {
        return [
            { tag: "usual", text: "100", answer: "", stored: 100 / 1000 / 9806.65 },
            { tag: "unusual, corrected", text: "0,1", answer: "sensitivityFix", stored: null },
            { tag: "unusual, kept", text: "0,1", answer: "sensitivityKeep", stored: 0.1 / 1000 / 9806.65 }
        ]
    }

    function test_sensitivityInItsUnit(data) {
        verify(Measurement.deviceSetup.setChannelSensor("pointA", "accelerometer", "mV/g", 50))
        const before = Number(stored("device_pointA_sens"))
        const dialog = openDialog()
        compare(find(dialog.contentItem, "device_pointA_sensor").currentText, "Акселерометр")
        compare(find(dialog.contentItem, "device_pointA_sens_unit").currentText, "мВ/g")
        compare(find(dialog.contentItem, "device_pointA_sens").text, "50")
        typeInto(dialog, find(dialog.contentItem, "device_pointA_sens"), data.text)
        keyClick(Qt.Key_Return)
        if (data.answer.length > 0) {
            const popup = dialog.questionDialog
            tryCompare(popup, "opened", true)
            verify(find(popup.contentItem, "sensitivityQuestionText").text.indexOf("0,1 мВ/g") >= 0)
            mouseClick(find(popup.footer, data.answer))
            tryCompare(popup, "visible", false)
        }
        const expected = data.stored === null ? before : data.stored
        verify(Math.abs(Number(stored("device_pointA_sens")) / expected - 1) < 1e-6,
               stored("device_pointA_sens") + " for " + expected)
    }

    // Points C–H of the multi-plane method: typed as a list of inputs, stored one a point, the
    // points after the list cleared; a wrong input keeps what was stored.
    function test_morePointsAsAList() {
        const dialog = openDialog()
        const field = find(dialog.contentItem, "device_more_points")
        typeInto(dialog, field, "3, 4;5")
        keyClick(Qt.Key_Return)
        compare(Number(stored("device_pointC_port")), 3)
        compare(Number(stored("device_pointD_port")), 4)
        compare(Number(stored("device_pointE_port")), 5)
        compare(field.text, "3, 4, 5")
        typeInto(dialog, field, "6")
        keyClick(Qt.Key_Return)
        compare(Number(stored("device_pointC_port")), 6)
        compare(String(stored("device_pointD_port")), "")
        compare(String(stored("device_pointE_port")), "")
        typeInto(dialog, field, "x")
        keyClick(Qt.Key_Return)
        compare(Number(stored("device_pointC_port")), 6)
        compare(field.text, "6")
        typeInto(dialog, field, "")
        keyClick(Qt.Key_Return)
        compare(String(stored("device_pointC_port")), "")
    }

    function test_deviceIdTakesAnyText() {
        const dialog = openDialog()
        const field = find(dialog.contentItem, "device_id")
        typeInto(dialog, field, " rotor-1, bench ")
        keyClick(Qt.Key_Return)
        compare(stored("device_id"), " rotor-1, bench ")
        typeInto(dialog, field, "")
        keyClick(Qt.Key_Tab)
        compare(stored("device_id"), "")
    }

    function test_switches_data() {
        return [{ tag: "auto start", key: "device_auto_start" },
                { tag: "external scripts", key: "device_use_external_scripts" }]
    }

    function test_switches(data) {
        const dialog = openDialog()
        const box = find(dialog.contentItem, data.key)
        reveal(dialog, box)
        mouseClick(box)
        verify(box.checked)
        compare(dialog.toBool(stored(data.key)), true)
        mouseClick(box)
        compare(dialog.toBool(stored(data.key)), false)
    }

    function test_driverNoneFound() {
        const dialog = openDialog({ drivers: [] })
        const combo = find(dialog.contentItem, "device_name")
        verify(!combo.enabled)
        compare(combo.displayText, "Драйверы не найдены")
        mouseClick(combo)
        verify(!combo.popup.visible)
    }

    function test_backendDriverList() {
        const dialog = openDialog()
        const combo = find(dialog.contentItem, "device_name")
        compare(combo.count, Measurement.drivers.length)
        compare(combo.enabled, Measurement.drivers.length > 0)
    }

    function test_driverChoice() {
        Settings.setValue("device_name", "gone-driver")
        const dialog = openDialog({ drivers: ["virtual-rotor", "usb-adc"] })
        const combo = find(dialog.contentItem, "device_name")
        verify(combo.enabled)
        compare(combo.currentIndex, -1)
        compare(combo.displayText, "Выберите драйвер")
        compare(stored("device_name"), "gone-driver") // showing is not choosing

        mouseClick(combo)
        tryCompare(combo.popup, "opened", true)
        mouseClick(combo.popup.contentItem.itemAtIndex(1))
        tryCompare(combo.popup, "visible", false)
        compare(stored("device_name"), "usb-adc")
        compare(combo.displayText, "usb-adc")

        // A dialog built later starts from the stored choice.
        const again = openDialog({ drivers: ["virtual-rotor", "usb-adc"] })
        compare(find(again.contentItem, "device_name").displayText, "usb-adc")
        compare(find(again.contentItem, "device_name").currentIndex, 1)
    }

    // The instrument scan runs in the background with a busy sign; libsigrok's demo device is
    // always there to be found, and joins the driver list ready to choose.
    function test_scanFindsInstruments() {
        const dialog = openDialog()
        const button = find(dialog.contentItem, "scan_devices")
        reveal(dialog, button)
        mouseClick(button)
        verify(dialog.scanning)
        verify(!button.enabled)
        tryCompare(dialog, "scanning", false, 20000)
        verify(button.enabled)
        const result = find(dialog.contentItem, "scan_result")
        verify(result.text.startsWith("Найдено приборов: "), result.text)
        verify(Measurement.drivers.some(name => name.startsWith("sigrok: ")), Measurement.drivers)
    }
}
