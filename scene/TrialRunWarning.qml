import QtQuick
import Velkord
import QtQuick.Controls
import "Toolkit.js" as Toolkit

// "Trial weight too small": shown on a trial-run page once its reading is there and the run
// moved the vibration by less than 30 % and 30° (Tools.trialRunSufficient).
Rectangle {
    id: warning

    required property var session
    required property int step
    // The research view passes its own, taken over once for all its parts.
    property var values: session ? session.values : ({})
    readonly property int mode: session ? session.mode : 0
    readonly property bool shown: !!session && Toolkit.trialTooSmall(Tools, mode, step, values)
    readonly property alias text: body.text

    visible: shown
    implicitHeight: content.implicitHeight + 28
    radius: Theme.panelRadius
    color: Theme.warningBackground
    border.color: Theme.warningFrame

    Column {
        id: content
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 14
        spacing: 6

        Label {
            width: content.width
            text: qsTr("Пробный груз слишком мал")
            font.pixelSize: Theme.fontTitle
            font.bold: true
            color: Theme.warningTitle
            wrapMode: Text.WordWrap
        }

        Label {
            id: body
            width: content.width
            font.pixelSize: Theme.fontBody
            color: Theme.warningText
            wrapMode: Text.WordWrap
            text: warning.mode === WorkflowTable.SinglePlane
                  ? qsTr("Амплитуда вибрации изменилась меньше чем на 30 %: расчёт по таким пускам будет неточным. Остановите ротор, увеличьте массу пробного груза и повторите пробные пуски.")
                  : qsTr("Вибрация изменилась меньше чем на 30 % по амплитуде и меньше чем на 30° по фазе: расчёт по такому пуску будет неточным. Остановите ротор, поставьте пробный груз большей массы или на другой угол и повторите пробный пуск.")
        }
    }
}
