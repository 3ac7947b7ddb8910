// The list view and header window classes.
#pragma once

namespace controls {
void RegisterHeaderClass();
void RegisterListViewClass();
}  // namespace controls
