pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Layouts
import "Format.js" as Format

// Editor of one named hardware set-up (a driver description in the user's hw/ folder): a sound
// card's input, rate, channels, full scale, input corner, block length and calibration, or a USB
// scope's libsigrok driver, connection, rate, channels and channel settings. The driver's own
// rules judge the description before it is written; members the editor does not show (a
// hand-written extra) are kept.
ColumnLayout {
    id: editor

    spacing: Theme.spacing

    // The description being edited (members not shown here kept as they were).
    property var base: ({})
    property string kind: "sound-card"
    property string message: ""
    property bool messageIsError: false
    // The hand-written file of that name that saving would replace, asked about first.
    property bool askOverwrite: false
    property var inputs: []
    property var outputs: []
    property var found: []
    // The last loop calibration's result (Measurement.deviceSetup.calibrationResult()).
    property var calibration: ({})
    // The calibration's frequencies in Hz (empty: the driver's 2 to 1000 Hz).
    property var calibrationFrequencies: []
    readonly property var live: Measurement.liveInput

    signal saved(string name)
    signal cancelled()

    function parseNumber(text) {
        const trimmed = String(text).trim().replace(/^([^,]*),([^,]*)$/, "$1.$2")
        if (trimmed.length === 0)
            return undefined
        if (!/^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/.test(trimmed))
            return NaN
        return Number(trimmed)
    }

    // A stored number with the language's separator.
    function shown(value, fallback) {
        const text = value === undefined || value === null ? String(fallback) : String(value)
        return /^-?\d+\.\d+$/.test(text) ? Format.decimal(text) : text
    }

    // Starts editing a stored set-up, or a new one of a kind (name empty).
    function edit(name, newKind) {
        inputs = Measurement.deviceSetup.audioInputs()
        outputs = Measurement.deviceSetup.audioOutputs()
        calibration = ({})
        found = Measurement.deviceSetup.foundInstruments()
        base = name.length > 0 ? Measurement.deviceSetup.description(name) : ({ kind: newKind })
        kind = base.kind !== undefined ? base.kind : (base.name || newKind)
        message = ""
        askOverwrite = false
        nameField.text = name
        if (kind === "sound-card") {
            const input = base.input !== undefined ? String(base.input) : ""
            const i = inputs.findIndex(d => d.description === input || d.id === input)
            inputBox.currentIndex = input.length === 0 ? 0 : (i >= 0 ? i + 1 : -1)
            inputBox.typedInput = i < 0 ? input : ""
            rateField.text = shown(base.sample_rate, 48000)
            channelsField.text = base.channels !== undefined ? String(base.channels) : ""
            fullScaleField.text = shown(base.full_scale, 1)
            highpassField.text = shown(base.input_highpass_hz, 10)
            blockField.text = shown(base.block_seconds, 0.05)
            instabilityField.text = shown(base.instability_limit, 30)
        } else {
            driverField.text = String(base.driver || "")
            connField.text = String(base.conn || "")
            sigrokRateField.text = base.samplerate !== undefined ? String(base.samplerate) : ""
            sigrokChannelsField.text = (base.channels || []).join(", ")
            channelSettingsField.text = base.channel_settings !== undefined
                ? JSON.stringify(base.channel_settings) : ""
            sigrokBlockField.text = shown(base.block_seconds, 0.05)
        }
    }

    // A number member from its field: absent when blank, the text itself when it is no number
    // (the driver then names the member).
    function put(d, key, field) {
        const v = parseNumber(field.text)
        if (v === undefined)
            delete d[key]
        else
            d[key] = isNaN(v) ? field.text : v
    }

    function description() {
        const d = Object.assign({}, base)
        delete d.saved_by_settings
        d.name = nameField.text.trim()
        d.kind = kind
        if (kind === "sound-card") {
            if (inputBox.currentIndex > 0)
                d.input = inputs[inputBox.currentIndex - 1].description
            else if (inputBox.currentIndex === 0)
                delete d.input
            put(d, "sample_rate", rateField)
            put(d, "channels", channelsField)
            put(d, "full_scale", fullScaleField)
            put(d, "input_highpass_hz", highpassField)
            put(d, "block_seconds", blockField)
            put(d, "instability_limit", instabilityField)
        } else {
            d.driver = driverField.text.trim()
            if (d.driver.length === 0)
                delete d.driver
            if (connField.text.trim().length > 0)
                d.conn = connField.text.trim()
            else
                delete d.conn
            put(d, "samplerate", sigrokRateField)
            d.channels = sigrokChannelsField.text.split(",").map(s => s.trim()).filter(s => s.length > 0)
            if (channelSettingsField.text.trim().length > 0) {
                try {
                    d.channel_settings = JSON.parse(channelSettingsField.text)
                } catch (e) {
                    d.channel_settings = channelSettingsField.text
                }
            } else {
                delete d.channel_settings
            }
            put(d, "block_seconds", sigrokBlockField)
        }
        return d
    }

    function save(overwrite) {
        const d = description()
        const problem = Measurement.deviceSetup.problem(d)
        if (problem.length > 0) {
            message = problem
            messageIsError = true
            return false
        }
        const result = Measurement.deviceSetup.save(d, overwrite)
        message = Measurement.deviceSetup.lastMessage()
        messageIsError = result !== "saved"
        askOverwrite = result === "overwrite"
        if (result === "saved")
            saved(d.name)
        return result === "saved"
    }

    function inputCaptions(list) {
        const captions = [qsTr("Вход по умолчанию системы")]
        for (let i = 0; i < list.length; ++i)
            captions.push(qsTr("%1 — %2 кан.").arg(list[i].description).arg(list[i].channels))
        return captions
    }

    // Full scale from a known reference at point A, measured by the connected set-up: the
    // reference's volts RMS (a voltage measured with a meter, or a sensor calibrator's 1 g RMS
    // times point A's sensitivity) over what the input reads, times the full scale it reads with.
    function fullScaleFromReference(calibrator, voltsText) {
        const live = editor.live
        if (!live.attached || String(Settings.value("device_name", "")) !== nameField.text.trim()) {
            message = qsTr("Подключите этот набор и подайте эталон на вход точки A.")
            messageIsError = true
            return false
        }
        const a = live.channels.find(c => c.name === "pointA")
        let known = 0
        if (calibrator) {
            const sensor = Measurement.deviceSetup.channelSensor("pointA")
            if (sensor.type !== "accelerometer") {
                message = qsTr("Калибратор 1 g проверяет акселерометр: укажите в настройках датчик точки A.")
                messageIsError = true
                return false
            }
            known = sensor.internal * 9806.65 // V per mm/s² × 1 g in mm/s²
        } else {
            known = parseNumber(voltsText)
        }
        if (!(known > 0)) {
            message = qsTr("Введите напряжение эталона в вольтах СКЗ.")
            messageIsError = true
            return false
        }
        if (!a || a.clipping || !(a.percent >= 1)) {
            message = a && a.clipping ? qsTr("Эталон перегружает вход: уменьшите усиление входа.")
                                      : qsTr("Эталон на точке A не виден (меньше 1 % шкалы): проверьте подключение.")
            messageIsError = true
            return false
        }
        const fullScale = live.fullScale * known / a.volts
        fullScaleField.text = Format.decimal(String(Number(fullScale.toPrecision(4))))
        message = qsTr("Полная шкала по эталону: %1 В. Сохраните набор и подключите его снова.")
            .arg(Format.decimal(String(Number(fullScale.toPrecision(4)))))
        messageIsError = false
        return true
    }

    function calibrationText() {
        const lines = []
        const perInput = base.input_calibration || {}
        for (const port of Object.keys(perInput).sort()) {
            const points = perInput[port] || []
            if (points.length > 0)
                lines.push(qsTr("Калибровка входа %1: %2 точек, от %3 до %4 Гц.").arg(Number(port) + 1)
                           .arg(points.length).arg(Format.plain(points[0].frequency)).arg(Format.plain(points[points.length - 1].frequency)))
        }
        const points = base.calibration || []
        if (points.length > 0)
            lines.push(qsTr("Калибровка входа: %1 точек, от %2 до %3 Гц.")
                       .arg(points.length).arg(Format.plain(points[0].frequency)).arg(Format.plain(points[points.length - 1].frequency)))
        return lines.length > 0 ? lines.join("\n") : qsTr("Вход не откалиброван.")
    }

    function outputCaptions(list) {
        const captions = [qsTr("Выход по умолчанию системы")]
        for (let i = 0; i < list.length; ++i)
            captions.push(list[i].description)
        return captions
    }

    function channelCaptions(count) {
        const captions = []
        for (let i = 0; i < count; ++i)
            captions.push(qsTr("вход %1").arg(i + 1))
        return captions
    }

    // The input's channel count as the set-up reads it: typed, else the chosen input's.
    function inputChannels() {
        const typed = parseNumber(channelsField.text)
        if (typed > 0)
            return Math.min(4, typed)
        const chosen = inputBox.currentIndex > 0 ? inputs[inputBox.currentIndex - 1]
                     : inputs.find(d => d.default)
        return Math.min(4, chosen ? chosen.channels : 2)
    }

    // Starts the loop calibration of the measured input against the reference input, played on
    // the chosen output.
    function startCalibration() {
        const d = description()
        const output = outputBox.currentIndex > 0 ? outputs[outputBox.currentIndex - 1].description : ""
        calibration = ({})
        if (!Measurement.deviceSetup.startCalibration(d, output, referencePortBox.currentIndex,
                                                   [measuredPortBox.currentIndex], calibrationFrequencies)) {
            message = Measurement.deviceSetup.lastMessage()
            messageIsError = true
            return false
        }
        message = ""
        return true
    }

    // The measured calibration into the set-up, saved.
    function keepCalibration() {
        base = Measurement.deviceSetup.withCalibration(description())
        return save(false)
    }

    Connections {
        target: Measurement.deviceSetup
        function onCalibrationFinished() {
            editor.calibration = Measurement.deviceSetup.calibrationResult()
        }
    }

    component Row: RowLayout {
        id: fieldRow
        property string caption
        default property alias content: holder.data
        Layout.fillWidth: true
        spacing: Theme.groupSpacing
        Text {
            Layout.fillWidth: true
            text: fieldRow.caption
            font.pixelSize: Theme.fontBody
            color: Theme.mutedText
            wrapMode: Text.WordWrap
        }
        RowLayout {
            id: holder
            spacing: Theme.spacing
        }
    }

    Text {
        Layout.fillWidth: true
        text: editor.kind === "sound-card" ? qsTr("Набор: звуковая карта") : qsTr("Набор: USB-осциллограф")
        font.pixelSize: Theme.fontEmphasis
        font.bold: true
        color: Theme.text
    }

    Row {
        caption: qsTr("Название набора")
        DesignTextField {
            id: nameField
            objectName: "setup_name"
            Layout.preferredWidth: 360
            placeholderText: qsTr("Ноутбук + USB-карта")
        }
    }

    // The sound card.
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Звуковой вход")
        DesignComboBox {
            id: inputBox
            objectName: "setup_input"
            property string typedInput: ""
            Layout.preferredWidth: 420
            model: editor.inputCaptions(editor.inputs)
            displayText: currentIndex < 0 ? qsTr("«%1» (сейчас не найден)").arg(typedInput) : currentText
        }
    }
    Text {
        objectName: "setup_input_rates"
        visible: editor.kind === "sound-card" && inputBox.currentIndex > 0
        Layout.fillWidth: true
        readonly property var chosen: inputBox.currentIndex > 0 ? editor.inputs[inputBox.currentIndex - 1] : null
        text: chosen ? qsTr("Частоты дискретизации входа: %1 Гц.").arg(chosen.rates.join(", ")) : ""
        font.pixelSize: Theme.fontSecondary
        color: Theme.hintText
        wrapMode: Text.WordWrap
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Частота дискретизации, Гц")
        DesignTextField { id: rateField; objectName: "setup_sample_rate"; Layout.preferredWidth: 200 }
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Число каналов (пусто: как у входа)")
        DesignTextField { id: channelsField; objectName: "setup_channels"; Layout.preferredWidth: 200 }
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Полная шкала входа, В")
        DesignTextField { id: fullScaleField; objectName: "setup_full_scale"; Layout.preferredWidth: 200 }
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Частота среза входа, Гц")
        DesignTextField { id: highpassField; objectName: "setup_input_highpass_hz"; Layout.preferredWidth: 200 }
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Длина блока, с")
        DesignTextField { id: blockField; objectName: "setup_block_seconds"; Layout.preferredWidth: 200 }
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Допустимая нестабильность оборотов, %")
        DesignTextField { id: instabilityField; objectName: "setup_instability_limit"; Layout.preferredWidth: 200 }
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: editor.calibrationText()
        DesignButton {
            objectName: "setup_clear_calibration"
            visible: (editor.base.calibration || []).length > 0
                     || Object.keys(editor.base.input_calibration || {}).length > 0
            text: qsTr("Сбросить")
            onClicked: {
                const d = Object.assign({}, editor.base)
                delete d.calibration
                delete d.input_calibration
                editor.base = d
            }
        }
    }

    // The loop calibration.
    Text {
        visible: editor.kind === "sound-card"
        Layout.fillWidth: true
        text: qsTr("Калибровка входа через петлю: соедините выход звуковой карты с её входом "
                   + "(канал выхода 1 — со входом 1, канал 2 — со входом 2), датчики на это время "
                   + "отсоедините. Опорный вход получает импульсы, измеряемый — тон от 2 до 1000 Гц; "
                   + "около 30 секунд.")
        font.pixelSize: Theme.fontSecondary
        color: Theme.hintText
        wrapMode: Text.WordWrap
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Выход для петли")
        DesignComboBox {
            id: outputBox
            objectName: "setup_calibration_output"
            Layout.preferredWidth: 420
            model: editor.outputCaptions(editor.outputs)
        }
    }
    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Опорный вход / измеряемый вход")
        DesignComboBox {
            id: referencePortBox
            objectName: "setup_calibration_reference"
            Layout.preferredWidth: 160
            model: editor.channelCaptions(editor.inputChannels())
            currentIndex: 0
        }
        DesignComboBox {
            id: measuredPortBox
            objectName: "setup_calibration_measured"
            Layout.preferredWidth: 160
            model: editor.channelCaptions(editor.inputChannels())
            currentIndex: 1
        }
        DesignButton {
            objectName: "setup_calibration_start"
            visible: !Measurement.deviceSetup.calibrating
            text: qsTr("Калибровать")
            onClicked: editor.startCalibration()
        }
        DesignButton {
            objectName: "setup_calibration_cancel"
            visible: Measurement.deviceSetup.calibrating
            text: qsTr("Прервать")
            onClicked: Measurement.deviceSetup.cancelCalibration()
        }
    }
    Text {
        objectName: "setup_calibration_progress"
        visible: editor.kind === "sound-card" && Measurement.deviceSetup.calibrating
        Layout.fillWidth: true
        text: qsTr("Идёт калибровка: %1 %").arg(Math.round(100 * Measurement.deviceSetup.calibrationProgress))
        font.pixelSize: Theme.fontBody
        color: Theme.text
    }
    Text {
        objectName: "setup_calibration_message"
        visible: editor.kind === "sound-card" && text.length > 0
        Layout.fillWidth: true
        text: {
            const c = editor.calibration
            if (c.message === undefined)
                return ""
            return [c.message].concat(c.warnings || []).join("\n")
        }
        font.pixelSize: Theme.fontBody
        color: editor.calibration.ok ? ((editor.calibration.warnings || []).length > 0 ? Theme.warningText : Theme.passText)
                                     : Theme.errorText
        wrapMode: Text.WordWrap
    }
    CalibrationPlot {
        objectName: "setup_calibration_plot"
        visible: editor.kind === "sound-card" && editor.calibration.ok === true
        Layout.fillWidth: true
        Layout.preferredHeight: 220
        inputs: editor.calibration.inputs || []
    }
    RowLayout {
        visible: editor.kind === "sound-card" && editor.calibration.ok === true
        Layout.fillWidth: true
        Item { Layout.fillWidth: true }
        DesignButton {
            objectName: "setup_calibration_keep"
            text: qsTr("Сохранить калибровку в набор")
            onClicked: editor.keepCalibration()
        }
    }

    Row {
        visible: editor.kind === "sound-card"
        caption: qsTr("Полная шкала по эталону на точке A")
        DesignComboBox {
            id: referenceBox
            objectName: "setup_reference"
            Layout.preferredWidth: 260
            model: [qsTr("Напряжение, В СКЗ"), qsTr("Калибратор 1 g, 159,2 Гц")]
        }
        DesignTextField {
            id: referenceField
            objectName: "setup_reference_volts"
            visible: referenceBox.currentIndex === 0
            Layout.preferredWidth: 110
        }
        DesignButton {
            objectName: "setup_reference_measure"
            text: qsTr("Определить")
            onClicked: editor.fullScaleFromReference(referenceBox.currentIndex === 1, referenceField.text)
        }
    }

    // The USB scope.
    Row {
        visible: editor.kind === "sigrok" && editor.found.length > 0
        caption: qsTr("Найденный прибор")
        DesignComboBox {
            objectName: "setup_found"
            Layout.preferredWidth: 420
            model: editor.found.map(f => f.name)
            currentIndex: -1
            displayText: currentIndex < 0 ? qsTr("Выберите прибор") : currentText
            onActivated: index => {
                const f = editor.found[index]
                driverField.text = f.driver || ""
                connField.text = f.conn || ""
                sigrokChannelsField.text = (f.channels || []).join(", ")
                if (nameField.text.trim().length === 0)
                    nameField.text = f.name
            }
        }
    }
    Row {
        visible: editor.kind === "sigrok"
        caption: qsTr("Драйвер libsigrok")
        DesignTextField { id: driverField; objectName: "setup_driver"; Layout.preferredWidth: 300 }
    }
    Row {
        visible: editor.kind === "sigrok"
        caption: qsTr("Подключение (пусто: любое)")
        DesignTextField { id: connField; objectName: "setup_conn"; Layout.preferredWidth: 300 }
    }
    Row {
        visible: editor.kind === "sigrok"
        caption: qsTr("Частота дискретизации, Гц (пусто: прибора)")
        DesignTextField { id: sigrokRateField; objectName: "setup_samplerate"; Layout.preferredWidth: 200 }
    }
    Row {
        visible: editor.kind === "sigrok"
        caption: qsTr("Каналы по портам, через запятую")
        DesignTextField { id: sigrokChannelsField; objectName: "setup_sigrok_channels"; Layout.preferredWidth: 300 }
    }
    Row {
        visible: editor.kind === "sigrok"
        caption: qsTr("Настройки каналов (JSON)")
        DesignTextField {
            id: channelSettingsField
            objectName: "setup_channel_settings"
            Layout.preferredWidth: 300
            placeholderText: "{\"CH1\": {\"vdiv\": \"1V\"}}"
        }
    }
    Row {
        visible: editor.kind === "sigrok"
        caption: qsTr("Длина блока, с")
        DesignTextField { id: sigrokBlockField; objectName: "setup_sigrok_block_seconds"; Layout.preferredWidth: 200 }
    }

    Text {
        objectName: "setup_message"
        Layout.fillWidth: true
        visible: text.length > 0
        text: editor.message
        font.pixelSize: Theme.fontBody
        color: editor.messageIsError ? Theme.errorText : Theme.passText
        wrapMode: Text.WrapAnywhere
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacing
        Item { Layout.fillWidth: true }
        DesignButton {
            objectName: "setup_overwrite"
            visible: editor.askOverwrite
            text: qsTr("Заменить файл")
            onClicked: editor.save(true)
        }
        DesignButton {
            objectName: "setup_save"
            text: qsTr("Сохранить набор")
            onClicked: editor.save(false)
        }
        DesignButton {
            objectName: "setup_cancel"
            text: qsTr("Отмена")
            onClicked: editor.cancelled()
        }
    }
}
