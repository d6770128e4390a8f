#pragma once

// Resource and control numbers of setup.exe.
#define IDD_RESTART 108
#define IDD_FINISH 109
#define IDD_PROGRESS 110
#define IDI_INSTALLER 105

#define IDC_RESTART_FINISH 1015
#define IDC_RESTART_YES 1016
#define IDC_RESTART_NO 1017
#define IDC_PROGRESS_BAR 1018
#define IDC_PROGRESS_TEXT 1019
