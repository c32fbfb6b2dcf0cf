import QtQuick
import Velkord

// A research's values as stored and as shown in the chosen units: the one rule every document
// that shows a research reads them by.
QtObject {
    // The research; null for none (or what a test stands in for one).
    required property var session
    readonly property var stored: session ? session.values : ({})
    readonly property var units: Units
    // Read again when the chosen units change (their revision).
    readonly property var shown: units.revision >= 0 ? units.displayValues(stored) : stored
}
