/*
 * Builds no update window: CreateUpdateWindow returns null on every call, so no update is offered.
 */
#include "shell/application/UpdateWindowPort.h"

std::unique_ptr<IUpdateWindow> CreateUpdateWindow() { return nullptr; }
