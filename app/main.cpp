#include "ui/Zbform1.h"

int main(int argc, char* argv[]) {
    // The program reads no command line: Qt gets the program name only.
    int qtArgc = argc > 0 ? 1 : 0;
    vcl::TApplication application(qtArgc, argv);
    vcl::Application->Initialize();
    vcl::Application->CreateForm(BForm1);
    return vcl::Application->Run();
}
