// How a window shown modally was closed.
#pragma once

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };
