scene Playarea
set UIManager.rewardText.alignment 2147483647
frames 2
