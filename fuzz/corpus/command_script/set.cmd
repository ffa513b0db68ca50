set Time.timeScale 2
expect count "Player" >= 1
echo done
