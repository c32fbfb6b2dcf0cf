import QtQuick
import Velkord
import QtQuick.Layouts

// Machine group and foundation of the rotor's machine (ISO 20816-3), kept in the research as
// `start_machine_group` (1 or 2) and `start_foundation` (0 rigid, 1 flexible); group 2 on a
// rigid foundation until the operator chooses.
ColumnLayout {
    id: fields

    required property var session
    // The research view passes its own, taken over once for all its parts.
    property var values: session ? session.values : ({})
    readonly property alias groupBox: groupBox
    readonly property alias foundationBox: foundationBox

    function sync() {
        groupBox.currentIndex = values["start_machine_group"] === 1 ? 0 : 1
        foundationBox.currentIndex = values["start_foundation"] === 1 ? 1 : 0
    }

    spacing: 7
    onValuesChanged: sync()
    Component.onCompleted: sync()

    Text {
        Layout.fillWidth: true
        text: qsTr("Группа машин (ISO 20816-3)")
        font.pixelSize: Theme.fontBody
        color: Theme.mutedText
        wrapMode: Text.WordWrap
    }

    DesignComboBox {
        id: groupBox
        objectName: "start_machine_group"
        Layout.fillWidth: true
        model: [qsTr("Группа 1: свыше 300 кВт"), qsTr("Группа 2: от 15 до 300 кВт")]
        // A change of language is a new model, which resets the choice shown.
        onModelChanged: fields.sync()
        onActivated: index => {
            if (fields.session)
                fields.session.setValue("start_machine_group", index === 0 ? 1 : 2)
            fields.sync()
        }
    }

    Text {
        Layout.fillWidth: true
        Layout.topMargin: 9
        text: qsTr("Фундамент")
        font.pixelSize: Theme.fontBody
        color: Theme.mutedText
        wrapMode: Text.WordWrap
    }

    DesignComboBox {
        id: foundationBox
        objectName: "start_foundation"
        Layout.fillWidth: true
        model: [qsTr("Жёсткий"), qsTr("Податливый")]
        onModelChanged: fields.sync()
        onActivated: index => {
            if (fields.session)
                fields.session.setValue("start_foundation", index)
            fields.sync()
        }
    }
}
