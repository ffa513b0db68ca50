# What a frame of the sandbox costs, read by name headless: the batches it draws, the time it takes,
# and the overlay that shows them.
scene Sandbox
frames 10
expect FrameStats.cameras >= 1
expect FrameStats.batches >= 1
expect FrameStats.instances >= 10
expect FrameStats.shadowDrawCalls >= 1
expect FrameStats.drawCalls < 150
expect FrameStats.triangles > 0
expect FrameStats.frameMs > 0
expect FrameStats.renderMs > 0
expect FrameStats.physicsMs > 0
expect FrameStats.updateMs > 0
expect FrameStats.guiMs > 0
expect FrameStats.overlay == false
set FrameStats.overlay true
frames 2
expect FrameStats.overlay == true
get FrameStats.drawCalls
