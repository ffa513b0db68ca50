dt 0.5
wait 2
frames 3
random next 1 6 4
prefs set Mission 2
prefs setfloat Volume 0.5
expect Prefs.Mission == 2
log
