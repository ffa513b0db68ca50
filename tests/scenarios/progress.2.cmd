# Second run: what the first run saved is there.
expect Prefs.Mission == 12
expect Prefs.Money == 250000
expect Prefs.Level == -1
expect Prefs.NeverSaved == 0
