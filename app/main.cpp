/*
 * Brings up the window system and its layouts before StartProgram opens windows.
 */
#include "app/StartProgram.h"
#include "app/resources/WindowLayouts.h"
#include "platform/winsys/WindowSystem.h"

int main(int argc, char** argv) {
    WindowSystem windowSystem(argc, argv);
    RegisterWindowLayouts();
    return StartProgram();
}
