pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import "Format.js" as Format

// Editor of the settings: the interface language, the device's driver, channels, sensitivities
// and the two switches, and the recordings of the runs (on or off, their size, deleting old ones). Every change goes to the
// settings store at once; the controller reads it at the next connection.
DesignDialog {
    id: dialog

    // The drivers offered; the backend's live list unless a caller supplies its own.
    property var drivers: Measurement.drivers
    // An instrument scan in progress, and what the last one found.
    property bool scanning: false
    property string scanText: ""
    // The driver chosen in this dialog, starting from the stored one.
    property string driverName: String(Settings.value("device_name", ""))

    // Captions untranslated here and translated in the rows, so that a change of language does
    // not rebuild the rows inside their layout.
    readonly property var rows: [
        { key: "device_id", caption: QT_TR_NOOP("Идентификатор прибора"), fallback: "" },
        { key: "device_tacho_port", caption: QT_TR_NOOP("Порт тахометра"), fallback: 0 },
        { key: "device_tacho_sens", caption: QT_TR_NOOP("Чувствительность тахометра"), fallback: 1, channel: "tacho" },
        { key: "device_pointA_port", caption: QT_TR_NOOP("Порт точки A"), fallback: 1 },
        { key: "device_pointA_sensor", caption: QT_TR_NOOP("Датчик точки A"), channel: "pointA", sensor: true },
        { key: "device_pointA_sens", caption: QT_TR_NOOP("Чувствительность точки A"), fallback: 1, channel: "pointA" },
        { key: "device_pointB_port", caption: QT_TR_NOOP("Порт точки B"), fallback: 2 },
        { key: "device_pointB_sensor", caption: QT_TR_NOOP("Датчик точки B"), channel: "pointB", sensor: true },
        { key: "device_pointB_sens", caption: QT_TR_NOOP("Чувствительность точки B"), fallback: 1, channel: "pointB" }
    ]

    // The speed limits of the run checks, percent (of the speed; per second for the trend).
    readonly property var speedRows: [
        { key: "speed_tolerance_typed_percent", caption: QT_TR_NOOP("Допуск частоты вращения от заданной"), unit: QT_TR_NOOP("%"), fallback: 10 },
        { key: "speed_tolerance_initial_percent", caption: QT_TR_NOOP("Допуск частоты вращения от начального пуска"), unit: QT_TR_NOOP("%"), fallback: 2 },
        { key: "speed_trend_limit_percent_per_second", caption: QT_TR_NOOP("Допустимое изменение частоты вращения во время измерения"), unit: QT_TR_NOOP("%/с"), fallback: 0.5 }
    ]

    // A sensitivity waiting for the operator's answer to a question about its size.
    property var pendingSensor: null

    // The stored sensor of a channel, read again after each change.
    function sensorOf(channel) {
        return Measurement.deviceSetup.channelSensor(channel)
    }

    // Stores a channel's sensor; a value far outside its type's usual range is asked about first.
    function storeSensor(channel, type, unit, typed, confirmed) {
        const problem = Measurement.deviceSetup.sensitivityProblem(type, unit, typed)
        if (problem.length > 0) {
            sensorMessage = problem
            return false
        }
        const question = Measurement.deviceSetup.sensitivityQuestion(type, unit, typed)
        if (question.length > 0 && !confirmed) {
            pendingSensor = { channel: channel, type: type, unit: unit, typed: typed }
            questionDialog.text = question
            questionDialog.open()
            return false
        }
        sensorMessage = ""
        return Measurement.deviceSetup.setChannelSensor(channel, type, unit, typed)
    }
    property string sensorMessage: ""

    // A number setting typed as text: "." or "," as decimal point, blanks around it ignored,
    // blank reads 0. NaN when the text is no usable number (not a number, negative, infinite).
    function parseNumber(text) {
        const trimmed = String(text).trim().replace(/^([^,]*),([^,]*)$/, "$1.$2")
        if (trimmed.length === 0)
            return 0
        if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed))
            return NaN
        const value = Number(trimmed)
        return isFinite(value) && value >= 0 ? value + 0 : NaN
    }

    // A stored switch; the settings store may hand a boolean back as the text "true" or "false".
    function toBool(value) {
        if (typeof value === "string")
            return !(value.length === 0 || value === "0" || value.toLowerCase() === "false")
        return Boolean(value)
    }

    function storeRow(row, text) {
        if (typeof row.fallback === "string") {
            Settings.setValue(row.key, text)
            return true
        }
        const value = dialog.parseNumber(text)
        if (isNaN(value))
            return false
        if (row.channel !== undefined) {
            const sensor = dialog.sensorOf(row.channel)
            return dialog.storeSensor(row.channel, sensor.type, sensor.unit, value, false)
        }
        return Settings.setValue(row.key, value) // false: a port out of range
    }

    // The text of a row's field: a sensitivity as typed in its unit.
    function rowText(row) {
        if (row.channel !== undefined && !row.sensor) {
            void Measurement.deviceSetup.revision
            return dialog.shownText(dialog.sensorOf(row.channel).typed)
        }
        return dialog.shownText(Settings.value(row.key, row.fallback))
    }

    readonly property var morePointLetters: ["C", "D", "E", "F", "G", "H"]
    property int morePointsRevision: 0

    // The inputs of points C–H as stored, in order, up to the first point without one.
    function morePointsText() {
        void morePointsRevision
        const ports = []
        for (const letter of morePointLetters) {
            const port = String(Settings.value("device_point" + letter + "_port", "")).trim()
            if (port.length === 0)
                break
            ports.push(port)
        }
        return ports.join(", ")
    }

    // Stores the typed inputs as points C, D, … and clears the points after them; a text that
    // is not a list of inputs changes nothing (the backend names what is wrong).
    function storeMorePoints(text) {
        const parts = String(text).split(/[\s,;]+/).filter(p => p.length > 0)
        if (parts.length > morePointLetters.length) {
            sensorMessage = qsTr("Не больше шести входов: точки C–H.")
            return false
        }
        for (let i = 0; i < parts.length; ++i) {
            const port = dialog.parseNumber(parts[i])
            if (!Settings.setValue("device_point" + morePointLetters[i] + "_port", isNaN(port) ? parts[i] : port))
                return false
        }
        for (let i = parts.length; i < morePointLetters.length; ++i)
            Settings.setValue("device_point" + morePointLetters[i] + "_port", "")
        sensorMessage = ""
        ++morePointsRevision
        return true
    }

    // A stored number (the store may hand it back as text) with the language's separator.
    function shownText(value) {
        if (value === undefined || value === null)
            return ""
        const text = String(value)
        return /^-?\d+\.\d+$/.test(text) ? Format.decimal(text) : text
    }

    readonly property alias scrollView: scroll
    readonly property alias questionDialog: questionDialog

    // The recordings folder's size as the operator reads it.
    property real recordingsBytes: 0
    property string cleanupText: ""

    function refreshRecordings() {
        recordingsBytes = Measurement.recordingsSize()
    }

    function sizeText(bytes) {
        const mb = bytes / (1024 * 1024)
        return qsTr("%1 МБ").arg(Format.decimal(mb.toFixed(1)))
    }

    function deleteOldRecordings(text) {
        const days = parseNumber(text)
        if (isNaN(days) || days !== Math.floor(days)) {
            cleanupText = qsTr("Введите целое число дней.")
            return
        }
        const removed = Measurement.deleteRecordingsOlderThan(days)
        cleanupText = qsTr("Удалено записей: %1").arg(removed)
        refreshRecordings()
    }

    onOpened: {
        cleanupText = ""
        refreshRecordings()
        ++morePointsRevision // the inputs as stored now
    }

    function driverText(count, index, current) {
        if (count === 0)
            return qsTr("Драйверы не найдены")
        if (index < 0)
            return qsTr("Выберите драйвер")
        return current
    }

    title: qsTr("Настройки прибора")
    modal: true
    width: Math.min(760, T.Overlay.overlay ? T.Overlay.overlay.width - 24 : 760)
    height: Math.min(820, T.Overlay.overlay ? T.Overlay.overlay.height - 24 : 820)
    anchors.centerIn: T.Overlay.overlay
    font.pixelSize: Theme.fontTitle

    ScrollView {
        id: scroll
        anchors.fill: parent
        readonly property bool overflows: contentHeight > availableHeight
        // Keep the bar in view while there is more below, and the fields clear of it.
        readonly property real gutter: overflows ? ScrollBar.vertical.width + 8 : 0

        contentWidth: availableWidth
        ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
        ScrollBar.vertical.policy: overflows ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        clip: true

        ColumnLayout {
            width: scroll.availableWidth - scroll.gutter
            spacing: Theme.groupSpacing

            // The interface language, applied at once (the setting "language").
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.groupSpacing

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Язык интерфейса")
                    font.pixelSize: Theme.fontEmphasis
                    color: Theme.mutedText
                    wrapMode: Text.WordWrap
                }
                DesignComboBox {
                    id: languageBox
                    objectName: "language"
                    readonly property var codes: ["ru", "en"]
                    Layout.preferredWidth: 260
                    // Each language in its own name, as the operator who reads it looks for
                    // it; a change of language leaves the list as it is.
                    model: ["Русский", "English"]
                    currentIndex: Math.max(0, codes.indexOf(Settings.language))
                    onActivated: index => Settings.setValue("language", codes[index])
                    // The translated names are a new model, which resets the choice shown.
                    Connections {
                        target: Settings
                        function onLanguageChanged() {
                            languageBox.currentIndex = Qt.binding(() => Math.max(0, languageBox.codes.indexOf(Settings.language)))
                        }
                    }
                }
            }

            DesignComboBox {
                id: driverBox
                objectName: "device_name"
                Layout.fillWidth: true
                model: dialog.drivers
                currentIndex: dialog.drivers ? dialog.drivers.indexOf(dialog.driverName) : -1
                displayText: dialog.driverText(count, currentIndex, currentText)
                onActivated: index => {
                    dialog.driverName = textAt(index)
                    Settings.setValue("device_name", dialog.driverName)
                    currentIndex = Qt.binding(() => dialog.drivers ? dialog.drivers.indexOf(dialog.driverName) : -1)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.groupSpacing

                DesignButton {
                    objectName: "scan_devices"
                    text: qsTr("Найти приборы USB")
                    enabled: !dialog.scanning
                    onClicked: {
                        dialog.scanning = true
                        dialog.scanText = qsTr("Поиск приборов…")
                        Measurement.scanDevices()
                    }
                }
                BusyIndicator {
                    objectName: "scan_busy"
                    running: dialog.scanning
                    visible: running
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 40
                }
                Text {
                    objectName: "scan_result"
                    Layout.fillWidth: true
                    text: dialog.scanText
                    font.pixelSize: Theme.fontBody
                    color: Theme.hintText
                    wrapMode: Text.WordWrap
                }
                Connections {
                    target: Measurement
                    function onDevicesScanned(found) {
                        dialog.scanning = false
                        dialog.scanText = found > 0
                            ? qsTr("Найдено приборов: %1. Выберите прибор в списке драйверов.").arg(found)
                            : qsTr("Приборы USB не найдены. Проверьте подключение и права доступа к USB.")
                    }
                }
            }

            // The named set-ups: the chosen one edited, or a new one made, in the window.
            Flow {
                Layout.fillWidth: true
                spacing: Theme.spacing
                visible: !setupEditor.visible

                readonly property var chosen: (Measurement.deviceSetup.revision, Measurement.deviceSetup.description(dialog.driverName))
                readonly property string chosenKind: chosen.kind !== undefined ? chosen.kind : (chosen.name || "")

                DesignButton {
                    objectName: "setup_edit"
                    text: qsTr("Изменить набор")
                    enabled: parent.chosenKind === "sound-card" || parent.chosenKind === "sigrok"
                    onClicked: {
                        setupEditor.edit(dialog.driverName, "")
                        setupEditor.visible = true
                    }
                }
                DesignButton {
                    objectName: "setup_new_sound_card"
                    text: qsTr("Новая звуковая карта")
                    onClicked: {
                        setupEditor.edit("", "sound-card")
                        setupEditor.visible = true
                    }
                }
                DesignButton {
                    objectName: "setup_new_sigrok"
                    text: qsTr("Новый USB-осциллограф")
                    onClicked: {
                        setupEditor.edit("", "sigrok")
                        setupEditor.visible = true
                    }
                }
            }

            DeviceSetupEditor {
                id: setupEditor
                objectName: "setupEditor"
                Layout.fillWidth: true
                visible: false
                onSaved: name => {
                    dialog.scanText = Measurement.deviceSetup.lastMessage()
                    dialog.driverName = name
                    Settings.setValue("device_name", name)
                    visible = false
                }
                onCancelled: visible = false
            }

            LiveInputView {
                objectName: "dialogLiveInput"
                Layout.fillWidth: true
            }

            Repeater {
                model: dialog.rows

                RowLayout {
                    id: row
                    required property var modelData
                    readonly property bool sensitivity: modelData.channel !== undefined && !modelData.sensor
                    // The stored sensor of the row's channel, read once when the row is built
                    // and again after each change of a sensor.
                    readonly property var sensor: modelData.channel !== undefined
                        ? (Measurement.deviceSetup.revision, Measurement.deviceSetup.channelSensor(modelData.channel)) : null
                    Layout.fillWidth: true
                    spacing: Theme.groupSpacing

                    Text {
                        Layout.fillWidth: true
                        // The caption takes what the fields leave, wrapping if need be.
                        Layout.preferredWidth: 120
                        text: qsTr(row.modelData.caption)
                        font.pixelSize: Theme.fontEmphasis
                        color: Theme.mutedText
                        wrapMode: Text.WordWrap
                    }
                    DesignComboBox {
                        objectName: row.modelData.sensor === true ? row.modelData.key : ""
                        visible: row.modelData.sensor === true
                        Layout.preferredWidth: 390
                        // Read again in a new interface language.
                        readonly property var types: (Settings.language, Measurement.deviceSetup.sensorTypes())
                        model: types.filter(t => t.key !== "tachometer").map(t => t.caption)
                        readonly property var keys: types.filter(t => t.key !== "tachometer").map(t => t.key)
                        currentIndex: row.sensor ? keys.indexOf(row.sensor.type) : -1
                        displayText: currentIndex < 0 ? qsTr("Тип не указан") : currentText
                        onActivated: index => {
                            const type = keys[index]
                            const old = row.sensor
                            // The unit follows the type and the sensitivity stays what it was,
                            // shown in the new unit; the operator types the certificate's next.
                            const unit = Measurement.deviceSetup.sensitivityUnits(type)[0].key
                            const typed = Measurement.deviceSetup.typedIn(type, unit, old.internal)
                            dialog.storeSensor(row.modelData.channel, type, unit, typed, true)
                            currentIndex = Qt.binding(() => row.sensor ? keys.indexOf(row.sensor.type) : -1)
                        }
                    }
                    DesignTextField {
                        objectName: row.modelData.sensor !== true ? row.modelData.key : ""
                        visible: row.modelData.sensor !== true
                        Layout.preferredWidth: 200
                        text: dialog.rowText(row.modelData)
                        onEditingFinished: dialog.storeRow(row.modelData, text)
                    }
                    DesignComboBox {
                        objectName: row.sensitivity ? row.modelData.key + "_unit" : ""
                        visible: row.sensitivity
                        Layout.preferredWidth: 172
                        readonly property var units: row.sensor
                            ? (Settings.language, Measurement.deviceSetup.sensitivityUnits(row.sensor.type)) : []
                        model: units.map(u => u.caption)
                        currentIndex: row.sensor ? units.findIndex(u => u.key === row.sensor.unit) : -1
                        onActivated: index => {
                            const s = row.sensor
                            dialog.storeSensor(row.modelData.channel, s.type, units[index].key, s.typed, false)
                            currentIndex = Qt.binding(() => row.sensor ? units.findIndex(u => u.key === row.sensor.unit) : -1)
                        }
                    }
                }
            }

            // Points C to H of the multi-plane method: their inputs in order, as many as the
            // device has; empty for none (a device for one or two planes).
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.groupSpacing

                Text {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 120
                    text: qsTr("Входы точек C–H (многоплоскостная балансировка), через запятую")
                    font.pixelSize: Theme.fontEmphasis
                    color: Theme.mutedText
                    wrapMode: Text.WordWrap
                }
                DesignTextField {
                    id: morePoints
                    objectName: "device_more_points"
                    Layout.preferredWidth: 200
                    text: dialog.morePointsText()
                    onEditingFinished: {
                        dialog.storeMorePoints(text)
                        text = Qt.binding(() => dialog.morePointsText())
                    }
                }
            }

            Text {
                objectName: "sensorMessage"
                Layout.fillWidth: true
                visible: text.length > 0
                text: dialog.sensorMessage
                font.pixelSize: Theme.fontBody
                color: Theme.errorText
                wrapMode: Text.WordWrap
            }

            // The mains frequency whose hum the measurements fit beside the rotation
            // (the setting "mains_frequency", 50 or 60 Hz).
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.groupSpacing

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Частота сети")
                    font.pixelSize: Theme.fontEmphasis
                    color: Theme.mutedText
                    wrapMode: Text.WordWrap
                }
                DesignComboBox {
                    objectName: "mains_frequency"
                    readonly property var values: [50, 60]
                    Layout.preferredWidth: 260
                    model: [qsTr("50 Гц"), qsTr("60 Гц")]
                    currentIndex: Number(Settings.value("mains_frequency", 50)) === 60 ? 1 : 0
                    onActivated: index => Settings.setValue("mains_frequency", values[index])
                }
            }

            // The speed discipline of the runs: how far the measured speed may lie from the
            // typed one and from the initial run's, and how fast it may change during a run.
            Repeater {
                model: dialog.speedRows

                RowLayout {
                    id: limitRow
                    required property var modelData
                    readonly property var bounds: Settings.bounds(modelData.key)
                    Layout.fillWidth: true
                    spacing: Theme.groupSpacing

                    Text {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 120
                        text: qsTr(limitRow.modelData.caption)
                        font.pixelSize: Theme.fontEmphasis
                        color: Theme.mutedText
                        wrapMode: Text.WordWrap
                    }
                    DesignTextField {
                        objectName: limitRow.modelData.key
                        Layout.preferredWidth: 200
                        text: dialog.shownText(Settings.value(limitRow.modelData.key, limitRow.modelData.fallback))
                        // A value out of bounds is named by the backend and not stored; the typed
                        // text stays for the operator to fix.
                        onEditingFinished: {
                            const value = dialog.parseNumber(text)
                            if (!isNaN(value))
                                Settings.setValue(limitRow.modelData.key, value)
                        }
                    }
                    Text {
                        Layout.preferredWidth: 172
                        text: qsTr(limitRow.modelData.unit) + (limitRow.bounds.max !== undefined
                            ? "  " + qsTr("(от %1 до %2)").arg(dialog.shownText(limitRow.bounds.min)).arg(dialog.shownText(limitRow.bounds.max))
                            : "")
                        font.pixelSize: Theme.fontBody
                        color: Theme.hintText
                        wrapMode: Text.WordWrap
                    }
                }
            }

            DesignCheckBox {
                objectName: "device_auto_start"
                Layout.fillWidth: true
                text: qsTr("Автоматический запуск АЦП")
                checked: dialog.toBool(Settings.value("device_auto_start", false))
                onToggled: Settings.setValue("device_auto_start", checked)
            }

            DesignCheckBox {
                objectName: "device_use_external_scripts"
                Layout.fillWidth: true
                text: qsTr("Внешние скрипты измерений")
                checked: dialog.toBool(Settings.value("device_use_external_scripts", false))
                onToggled: Settings.setValue("device_use_external_scripts", checked)
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Изменения применятся при следующем подключении прибора.")
                font.pixelSize: Theme.fontBody
                color: Theme.hintText
                wrapMode: Text.WordWrap
            }

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: qsTr("Записи сигналов")
                font.pixelSize: Theme.fontSubheading
                font.bold: true
                color: Theme.text
            }

            DesignCheckBox {
                objectName: "recording_enabled"
                Layout.fillWidth: true
                text: qsTr("Записывать сигналы измерений")
                checked: dialog.toBool(Settings.value("recording_enabled", true))
                onToggled: Settings.setValue("recording_enabled", checked)
            }

            Text {
                objectName: "recordingsSize"
                Layout.fillWidth: true
                text: qsTr("Занято %1 в папке %2").arg(dialog.sizeText(dialog.recordingsBytes)).arg(Measurement.recordingsFolder)
                font.pixelSize: Theme.fontSecondary
                color: Theme.hintText
                wrapMode: Text.WrapAnywhere
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.spacing

                Text {
                    text: qsTr("Удалить записи старше")
                    font.pixelSize: Theme.fontEmphasis
                    color: Theme.mutedText
                }
                DesignTextField {
                    id: daysField
                    objectName: "recordingDays"
                    Layout.preferredWidth: 90
                    text: "30"
                }
                Text {
                    Layout.fillWidth: true
                    text: qsTr("дней")
                    font.pixelSize: Theme.fontEmphasis
                    color: Theme.mutedText
                }
                DesignButton {
                    objectName: "deleteRecordings"
                    text: qsTr("Удалить")
                    onClicked: dialog.deleteOldRecordings(daysField.text)
                }
            }

            Text {
                objectName: "cleanupText"
                Layout.fillWidth: true
                visible: text.length > 0
                text: dialog.cleanupText
                font.pixelSize: Theme.fontSecondary
                color: Theme.hintText
            }

            // Where the event log is, as text the operator can select and copy.
            TextEdit {
                objectName: "logFile"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                text: qsTr("Журнал событий: %1").arg(Measurement.logFile)
                font.pixelSize: Theme.fontSecondary
                color: Theme.hintText
                wrapMode: TextEdit.WrapAnywhere
            }
        }
    }

    // The question about a sensitivity far outside its sensor type's usual range.
    DesignDialog {
        id: questionDialog
        objectName: "sensitivityQuestion"
        property string text: ""
        modal: true
        width: Math.min(640, dialog.width - 40)
        anchors.centerIn: parent
        title: qsTr("Проверьте чувствительность")

        Text {
            objectName: "sensitivityQuestionText"
            width: Math.min(640, dialog.width - 40) - 56
            text: questionDialog.text
            font.pixelSize: Theme.fontBody
            color: Theme.text
            wrapMode: Text.WordWrap
        }

        footer: RowLayout {
            spacing: Theme.spacing
            Item { Layout.fillWidth: true }
            DesignButton {
                objectName: "sensitivityKeep"
                text: qsTr("Сохранить")
                onClicked: {
                    const p = dialog.pendingSensor
                    dialog.pendingSensor = null
                    questionDialog.close()
                    if (p)
                        dialog.storeSensor(p.channel, p.type, p.unit, p.typed, true)
                }
            }
            DesignButton {
                objectName: "sensitivityFix"
                Layout.rightMargin: 28
                Layout.bottomMargin: 20
                text: qsTr("Исправить")
                onClicked: {
                    dialog.pendingSensor = null
                    questionDialog.close()
                    // The field shows the stored value again.
                    Measurement.deviceSetup.refresh()
                }
            }
        }
    }

    footer: Item {
        implicitHeight: closeButton.implicitHeight + 24

        DesignButton {
            id: closeButton
            anchors.right: parent.right
            anchors.rightMargin: 28
            anchors.top: parent.top
            text: qsTr("Закрыть")
            onClicked: dialog.close()
        }
    }
}
