pragma Singleton

import QtQuick
import "Palette.js" as Palette

// The scene's colours, sizes and fonts, named for what they are for. Documents and controls take
// them from here (`Theme.text`, `Theme.fieldHeight`); the plots' colours come from Palette.js
// (report/plots/), which the printed report reads as well.
QtObject {
    // Surfaces.
    readonly property color window: "#edf2f7"
    readonly property color surface: "#ffffff"
    // Fields, guide panels, the file list, the drawings' plates: a shade under the surface.
    readonly property color inset: "#f5f8fc"
    readonly property color divider: "#e3eaf2"
    readonly property color progressTrack: divider
    readonly property color tabIdle: "#e0e8f1"
    // Behind a modal dialog.
    readonly property color scrim: "#8014263d"

    // Texts.
    readonly property color text: Palette.ink
    readonly property color mutedText: "#55677d"
    readonly property color hintText: "#697b91"
    // Placeholders, disabled controls, column heads, an empty list.
    readonly property color faintText: "#8a98a9"
    readonly property color textOnAccent: "#ffffff"

    // The accent: checked boxes, focus, progress, selected entries.
    readonly property color accent: "#0e9296"
    readonly property color accentText: "#087f83"
    readonly property color entryHighlight: "#e3f3f3"
    readonly property color entrySelected: "#d9f0f0"
    readonly property color entryHover: "#eef6f6"
    readonly property color unsavedMark: "#e07b39"

    // Frames.
    readonly property color frame: "#dce5ee"
    readonly property color popupFrame: "#cbdce6"
    readonly property color checkFrame: "#adc1d1"
    readonly property color buttonFrame: "#9bcacc"

    // The dark header bar and the buttons on it.
    readonly property color header: "#14263d"
    readonly property color headerTitle: "#ffffff"
    readonly property color headerStatus: "#ced9e6"
    readonly property color headerNotice: "#ffb4a8"
    readonly property color headerCaption: "#92a8c0"
    readonly property color headerButtonFrame: "#617b95"
    readonly property color headerButtonText: "#e3ecf6"
    readonly property color headerAccent: "#64e0d5"
    readonly property color headerDisabledFrame: "#3c5069"
    readonly property color headerDisabledText: "#6f839b"
    readonly property color deviceReady: "#4cdbb0"
    readonly property color deviceMeasuring: "#ffcc66"
    readonly property color deviceOff: "#8093aa"

    // A warning the operator should read before going on.
    readonly property color warningBackground: "#fff4e5"
    readonly property color warningFrame: "#f0b35c"
    readonly property color warningTitle: "#8a4b00"
    readonly property color warningText: "#5c3b0d"

    // Errors: a message, the frame of an invalid field, a panel of a failed calculation.
    readonly property color errorText: "#b3261e"
    readonly property color invalidFrame: "#c0392b"
    readonly property color errorBackground: "#fdecea"
    readonly property color errorFrame: "#e0a39c"
    readonly property color errorTitle: "#8c1d18"

    // The control run's verdict against the permissible residual unbalance.
    readonly property color passText: "#146c43"
    readonly property color passBackground: "#e6f6ef"
    readonly property color passFrame: "#198754"
    readonly property color failText: "#a02f28"
    readonly property color failBackground: errorBackground
    readonly property color failFrame: "#c43d34"

    // Plots and drawings.
    readonly property var plotSeries: Palette.series
    readonly property color plotInk: Palette.ink
    readonly property color plotGrid: Palette.gridLine
    readonly property color plotAxis: Palette.gridAxis
    readonly property color plotLabel: Palette.gridLabel
    readonly property color plotRingLabel: "#7a8797"
    // The ISO 20816-3 evaluation zones behind a trend of vibration, A (new machines) to D.
    readonly property var zoneFills: ["#e3f4ea", "#f3f6dc", "#fcefd9", "#fbe2df"]
    readonly property color spectrumGrid: divider
    readonly property color spectrumAxis: Palette.spectrumAxis
    readonly property color signalLine: Palette.signalLine
    // Harmonics of the rotation on a spectrum, tachometer marks on a trace.
    readonly property color markLine: Palette.markLine
    readonly property color harmonicLabel: Palette.harmonicLabel
    readonly property color drawingLine: Palette.drawingLine
    readonly property color placeMark: Palette.placeMark
    readonly property color rotorHub: Palette.gridAxis

    // The font and its pixel sizes, smallest first.
    readonly property string fontFamily: "Segoe UI"
    readonly property int fontCaption: 14 // spaced capitals over a heading, counters
    readonly property int fontSmall: 15 // column heads, notes under a list or plot
    readonly property int fontNote: 16 // help lines, the uncertainty under a field
    readonly property int fontSecondary: 17 // hints, captions of fields, lines of a list
    readonly property int fontBody: 18 // field values, guides' running text
    readonly property int fontEmphasis: 19
    readonly property int fontTitle: 20 // titles of panels and warnings, the verdict
    readonly property int fontSubheading: 21
    readonly property int fontSection: 22
    readonly property int fontHeading: 23
    readonly property int fontPanelHeading: 24
    readonly property int fontDialogTitle: 25
    readonly property int fontDisplay: 32 // the welcome card's slogan

    // Gaps between the items of a row or column, smallest first.
    readonly property int spacingHair: 2 // the lines of one entry in a list
    readonly property int spacingLine: 4 // the rows of a small table, a caption over its value
    readonly property int spacingTight: 6 // the lines inside a note or warning panel
    readonly property int spacingCaption: 7 // a field's caption over the field
    readonly property int spacingSmall: 8 // tabs, a menu's frame, a label beside its control
    readonly property int spacingParagraph: 10 // paragraphs of a guide; a compact window's gaps
    readonly property int spacing: 12 // between the items of a row or column
    readonly property int spacingMedium: 14 // the blocks of a dialog's content
    readonly property int spacingWide: 16 // the columns of a form or a list
    readonly property int groupSpacing: 18 // between groups of fields
    readonly property int cardSpacing: 22 // the blocks of a card

    // Margins and paddings, smallest first.
    readonly property int fieldTextOffset: 9 // a label set level with a field's text
    readonly property int fieldPaddingVertical: 10
    readonly property int compactMargin: 12 // the window's margins below 800 px of height
    readonly property int buttonPaddingVertical: 12
    readonly property int menuItemPaddingVertical: 12
    readonly property int notePadding: 14 // inside a note or warning panel
    readonly property int fieldPadding: 14 // before a field's or a combo box's text
    readonly property int panelPadding: 16 // inside a guide or tool panel
    readonly property int menuItemPadding: 16
    readonly property int buttonPadding: 18
    readonly property int headerMargin: 20 // around the header's rows
    readonly property int tabPadding: 20
    readonly property int dialogTopPadding: 20 // over a dialog's content
    readonly property int pageMargin: 24 // around the tabs and the page
    readonly property int dialogFooterMargin: 24 // under a dialog's buttons
    readonly property int dialogTitleTop: 26
    readonly property int dialogPadding: 28 // a dialog's sides, its buttons' right edge
    readonly property int welcomePadding: 40 // inside the welcome card
    readonly property int comboArrowRoom: 42 // a combo box's text stops before its arrow
    readonly property int listIndent: 58 // a file list's captions over its names, past the icons

    // Sizes of the controls and panels.
    readonly property int fieldHeight: 52
    readonly property int buttonHeight: 48 // buttons, tabs, a field in a row of buttons
    readonly property int fieldRadius: 10 // fields, combo boxes, menu entries
    readonly property int buttonRadius: 12 // buttons and tabs
    readonly property int panelRadius: 14 // guide and warning panels inside a card
    readonly property int cardRadius: 20 // the cards of a research, dialogs
}
