#pragma once
// What the job dialogs share when they open: Esc and Home as the plain keys
// (Cancel on the soft buttons without the hardware keys), and the layout: the
// title wrapped to the screen area's width less 40 pixels above a bar a
// quarter of that wide, the dialog centred.
#include <string>

class MyDialog;
class MyStaticDisplay;
class ProgresBar;

void SetUpJobDialog(MyDialog& dialog, const std::string& title, MyStaticDisplay& titleStatic, ProgresBar& bar);
