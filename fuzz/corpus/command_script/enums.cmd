scene Playarea
set UIManager.rewardText.alignment "MiddleCenter"
get UIManager.rewardText.alignment
set UIManager.rewardText.alignment 8
set Camera.clear "DepthOnly"
frames 2
expect UIManager.rewardText.alignment == 8
