# The peer of the window measurement: KestrilonGUI's window built with Tk.
# 435x230, "Kestrilon GUI": the 12-entry category list and the two start
# buttons down the left, seven checkboxes in a bevel box, the 4-entry and
# 3-entry lists on the right, four text fields along the bottom right.
# Tk's default close handling ends the script on WM_DELETE_WINDOW.
wm title . "Kestrilon GUI"
wm geometry . 435x230+0+0
wm resizable . 0 0
font create label_font -family Helvetica -size -9

# A labelled list of radio buttons, 10 pixels a row, its label above it.
proc choice_list {name label underline x y width variable entries} {
    label .${name}_label -text $label -underline $underline -font label_font
    place .${name}_label -x $x -y [expr {$y - 13}]
    set row 0
    foreach entry $entries {
        radiobutton .${name}$row -text $entry -variable $variable -value $row -font label_font \
            -anchor w -padx 0 -pady 0 -borderwidth 0 -highlightthickness 0
        place .${name}$row -x $x -y [expr {$y + 3 + 10 * $row}] -width $width -height 10
        incr row
    }
}

set category 0
choice_list category "compare with" 0 3 16 138 category {
    "Library's" Devices Datatypes MUI Handler "Classes .class" "Classes .image"
    "Classes .gadget" "Classes .codec" "Classes .decoder" "Free config" None
}

frame .bevel -relief groove -borderwidth 2
place .bevel -x 144 -y 16 -width 182 -height 127
set row 0
foreach {label underline on} {
    "all subdirs" 0 1  "show systeminformation" 0 1  "full path" 0 1  "merge outputfiles" 0 0
    "no requester" 0 0  "force HTML output" 6 1  "verbose" 0 1
} {
    set option$row $on
    checkbutton .option$row -text $label -underline $underline -variable option$row -font label_font \
        -anchor w -padx 0 -pady 0 -highlightthickness 0
    place .option$row -x 150 -y [expr {27 + 16 * $row}] -width 170 -height 13
    incr row
}

set cpu_check 0
choice_list check "check" 1 331 16 96 cpu_check {"No PPC" PowerUP WarpOS "PPC + WOS"}
set image_mode 0
choice_list list "list" 0 331 106 96 image_mode {"No images" IFF Images}

set row 0
foreach {label underline top height} {
    "Suffix" 5 147 20  "Compare list" 1 167 18  "Output file" 3 187 18  "file/dir" 5 207 18
} {
    label .text${row}_label -text $label -underline $underline -font label_font
    place .text${row}_label -x 196 -y [expr {$top + $height / 2}] -anchor e
    entry .text$row -font label_font -highlightthickness 0
    place .text$row -x 200 -y $top -width 227 -height $height
    incr row
}

button .start -text "Start Kestrilon" -underline 1 -font label_font -highlightthickness 0
place .start -x 4 -y 150 -width 111 -height 25
button .start_all -text "Start all tests" -underline 3 -font label_font -highlightthickness 0
place .start_all -x 4 -y 180 -width 111 -height 25
