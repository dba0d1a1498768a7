#pragma once
// The layout the job dialogs share: the title wrapped to the screen area's
// width less 40 pixels above a bar a quarter of that wide, the dialog centred.
#include <string>

class MyDialog;
class MyStaticDisplay;
class ProgresBar;

void LayOutJobDialog(MyDialog& dialog, const std::string& title, MyStaticDisplay& titleStatic, ProgresBar& bar);
