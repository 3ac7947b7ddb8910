// The hub's part in the mix.
#include "shell/app/OrvaneDlg.h"

// A music or voice source, a selection or a mix parameter changed: the mix-output page's work
// rebuilds the mix here.
void COrvaneDlg::OnMixSource(LPARAM) {}
