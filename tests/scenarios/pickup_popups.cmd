# What the street drops, picked up by walking over it: money shows "$ " and the amount over the player
# and adds to the money on the HUD, bullets show "Earn N Bullets" and go to the gun in hand; each pop-up
# hides itself a moment later.
scene Playarea
set Prefs.PISTOL_PURCHASE 1
set Prefs.PISTOL_AMO 24
set "Player"/Transform.position (12, -100, 18)
frames 10
expect "EarnMoneyText"/Text.visible == false
expect "EarnBulletsText"/Text.visible == false
expect Prefs.Total_Money == 500

random next 15 29 23
spawn MoneyPickup at (12, -100, 18)
frames 5
expect count "MoneyPickup(Clone)" == 0
expect "EarnMoneyText"/Text.visible == true
expect "EarnMoneyText"/Text.text == "$ 23"
expect "EarnMoneyText"/Animation.isPlaying == true
expect Prefs.Total_Money == 523
expect UIManager.rewardText.text == "$ 523"
expect "EarnMoneyText"/RectTransform.anchoredPosition.y < 130
wait 0.7
expect "EarnMoneyText"/Text.visible == false
expect "EarnMoneyText"/RectTransform.anchoredPosition.y > 150

# Another a while later pops up again, from the start.
random next 15 29 15
spawn MoneyPickup at (12, -100, 18)
frames 5
expect "EarnMoneyText"/Text.visible == true
expect "EarnMoneyText"/Text.text == "$ 15"
expect "EarnMoneyText"/RectTransform.anchoredPosition.y < 130
expect UIManager.rewardText.text == "$ 538"

# Bullets with the pistol in hand: 5 to 9 rounds.
call ChangeGun.RightGun
call ChangeGun.RightGun
expect ChangeGun.currentGun == 2
frames 30
random next 5 9 7
spawn BulletsPickup at (12, -100, 18)
frames 5
expect count "BulletsPickup(Clone)" == 0
expect "EarnBulletsText"/Text.visible == true
expect "EarnBulletsText"/Text.text == "Earn 7 Bullets"
expect Prefs.PISTOL_AMO == 31
wait 0.7
expect "EarnBulletsText"/Text.visible == false
echo pickups done
