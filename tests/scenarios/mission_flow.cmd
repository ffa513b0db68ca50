# A first mission played end to end in the play scene: walk onto the marker, open the brief, start,
# take down three people, let the clock run out, collect the reward and go on to the next level.
scene Playarea
expect SceneManager.activeScene == "Playarea"

# A fresh data folder: the service object wrote the first-run progress, so level 1 is on offer.
expect Prefs.FirstTime == 123456
expect Prefs.Mission == 1
expect Prefs.Total_Money == 500
expect UIManager.currentLevel == 1
expect UIManager.rewardText.text == "$ 500"
expect UIManager.messageText.text == "Find the yellow marker to start a mission"
expect UIManager.missionObject.transform.position == (12, -100, 18)
expect UIManager.enterLevel.activeSelf == false

# Stepping onto the marker offers the level's prompt.
set "Player"/Transform.position (12, -100, 18)
frames 10
expect UIManager.enterLevel.activeSelf == true
expect "PromptTitle"/Text.text == "Street chaos"

# The prompt's button opens the brief; its start button starts the mission.
expect "LevelPanel"/CanvasGroup.alpha == 0
call "MissionButton"/Button.click
frames 30
expect "LevelPanel"/CanvasGroup.alpha == 1
expect "LevelPanel"/RectTransform.anchoredPosition == (0, 0)
expect UIManager.longMessageText.text == "Take down anyone you can before the clock runs out. Every takedown pays $100 when time is up."
call "StartButton"/Button.click
frames 30
expect UIManager.onMission == true
expect UIManager.gameOver == false
expect UIManager.timerCounter > 149
expect UIManager.timerText.gameObject.activeSelf == true
expect UIManager.messageText.text == "Take down as many people as you can"
expect UIManager.missionObject.activeSelf == false
expect UIManager.enterLevel.activeSelf == false
expect "LevelPanel"/CanvasGroup.alpha == 0

# Three takedowns, then the clock runs out: level 1 pays 100 for each.
call UIManager.deadEnemyCount
call UIManager.deadEnemyCount
call UIManager.deadEnemyCount
expect UIManager.citizenDead == 3
set UIManager.timerCounter 0.2
frames 60
expect "CompletePanel"/CanvasGroup.alpha == 1
expect UIManager.completedRewardText.text == "300"
expect Prefs.Total_Money == 800
expect UIManager.rewardText.text == "$ 800"
expect Prefs.Mission == 2
expect UIManager.gameOver == true
expect Time.timeScale == 0

# The next button unfreezes (and the return puts the player on spawn pose 2 of the four); a second later the panel closes and level 2's marker stands at its place.
random next 0 3 2
call "NextButton"/Button.click
expect Time.timeScale == 1
expect UIManager.currentLevel == 2
expect Prefs.Level == 2
frames 90
expect UIManager.onMission == false
expect UIManager.missionObject.activeSelf == true
expect UIManager.missionObject.transform.position == (60, -99.85, -40)
expect UIManager.timerText.gameObject.activeSelf == false
expect UIManager.messageText.text == "Find the yellow marker to start a mission"
expect UIManager.timerCounter > 238
expect "CompletePanel"/CanvasGroup.alpha == 0
expect "Player"/Transform.position == (-15, -100, 30)
expect UIManager.enterLevel.activeSelf == false
echo mission flow done
