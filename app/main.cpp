// SPDX-FileCopyrightText: 2026 The komptest developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "data/Identity.h"
#include "ui/Zbform1.h"

int main(int argc, char* argv[]) {
    // The program reads no command line: Qt gets the program name only.
    int qtArgc = argc > 0 ? 1 : 0;
    vcl::TApplication application(qtArgc, argv);
    komptest::SetDesktopIdentity();
    vcl::Application->Initialize();
    vcl::Application->CreateForm(BForm1);
    return vcl::Application->Run();
}
