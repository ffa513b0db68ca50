# First run: save progress. The next run of this scenario reads it back from the same data folder.
prefs set Mission 12
prefs set Money 250000
prefs set Level -1
expect Prefs.Mission == 12
