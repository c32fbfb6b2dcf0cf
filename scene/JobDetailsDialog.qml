pragma ComponentBehavior: Bound

import QtQuick
import Velkord
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T

// The job's identity for the head of its report: customer, site, machine, where and in which
// direction the sensors sit, the instrument and its serial number, who did the work. Kept in the
// research as texts; an instrument left empty is named by the device that measures.
DesignDialog {
    id: dialog

    required property BalancingSession session

    // The fields in the report's order: key, caption, hint.
    readonly property var fields: [
        { key: "job_customer", caption: qsTr("Заказчик"), hint: "" },
        { key: "job_site", caption: qsTr("Объект"), hint: qsTr("предприятие, цех") },
        { key: "job_machine", caption: qsTr("Машина"), hint: qsTr("название, тип, заводской номер") },
        { key: "job_point_a_location", caption: qsTr("Датчик A: место установки"), hint: qsTr("подшипник 1") },
        { key: "job_point_a_direction", caption: qsTr("Датчик A: направление"), hint: qsTr("вертикальное, горизонтальное, осевое") },
        { key: "job_point_b_location", caption: qsTr("Датчик B: место установки"), hint: qsTr("подшипник 2") },
        { key: "job_point_b_direction", caption: qsTr("Датчик B: направление"), hint: qsTr("вертикальное, горизонтальное, осевое") },
        { key: "job_instrument", caption: qsTr("Прибор"), hint: qsTr("по умолчанию подключённый прибор") },
        { key: "job_instrument_serial", caption: qsTr("Заводской номер прибора"), hint: "" },
        { key: "job_operator", caption: qsTr("Исполнитель"), hint: qsTr("фамилия, должность") }
    ]

    function fieldText(key) {
        const v = session && session.values ? session.values[key] : undefined
        return typeof v === "string" ? v : ""
    }

    // Only what changed is written, so that opening and closing the dialog changes nothing.
    function apply() {
        if (!session)
            return
        for (let i = 0; i < editors.count; ++i) {
            const editor = editors.itemAt(i)
            const text = editor.field.text.trim()
            if (text !== fieldText(editor.key))
                session.setValue(editor.key, text)
        }
    }

    title: qsTr("Данные работы")
    objectName: "jobDetailsDialog"
    modal: true
    width: Math.min(900, (parent ? parent.width : 900) - 60)
    anchors.centerIn: T.Overlay.overlay

    onOpened: {
        for (let i = 0; i < editors.count; ++i) {
            const editor = editors.itemAt(i)
            editor.field.text = fieldText(editor.key)
        }
        if (editors.count > 0)
            editors.itemAt(0).field.forceActiveFocus()
    }

    GridLayout {
        anchors.fill: parent
        columns: 2
        columnSpacing: Theme.spacing * 2
        rowSpacing: Theme.spacing

        Repeater {
            id: editors
            model: dialog.fields
            RowLayout {
                id: row
                required property var modelData
                required property int index
                readonly property string key: modelData.key
                readonly property alias field: field
                Layout.columnSpan: 2
                Layout.fillWidth: true
                spacing: Theme.spacing * 2
                Label {
                    Layout.preferredWidth: 300
                    text: row.modelData.caption
                    color: Theme.mutedText
                    font.pixelSize: Theme.fontSecondary
                    wrapMode: Text.WordWrap
                }
                DesignTextField {
                    id: field
                    objectName: row.modelData.key
                    Layout.fillWidth: true
                    placeholderText: row.modelData.hint
                    // Enter goes on to the next field; in the last one it saves.
                    onAccepted: {
                        const next = editors.itemAt(row.index + 1)
                        if (next) {
                            next.field.forceActiveFocus()
                            return
                        }
                        dialog.apply()
                        dialog.close()
                    }
                }
            }
        }
    }

    footer: Item {
        implicitHeight: saveButton.implicitHeight + 40
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: Theme.dialogPadding
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.spacing
            DesignButton {
                objectName: "jobDetailsCancel"
                text: qsTr("Отмена")
                onClicked: dialog.close()
            }
            DesignButton {
                id: saveButton
                objectName: "jobDetailsSave"
                text: qsTr("Сохранить")
                highlighted: true
                onClicked: {
                    dialog.apply()
                    dialog.close()
                }
            }
        }
    }
}
