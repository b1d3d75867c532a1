/*
 * Starts a tool at the current mouse position, for presses before any move.
 */
#include "editor/tool.h"

Tool::Tool(Drawing* drawing, Display* display, ToolManager* manager)
    : position(display->mousePosition()), drawing(drawing), display(display), manager(manager) {}
